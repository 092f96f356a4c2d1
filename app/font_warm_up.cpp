#include "app/font_warm_up.h"

#ifdef ORVELIN_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>
#endif

namespace orvelin::app {

#ifdef ORVELIN_HAS_FONTCONFIG

namespace {

// Joined at the latest when the program ends, so no thread outlives main().
struct WarmUp {
    std::thread thread;
    ~WarmUp() { join(); }
    void join() {
        if (thread.joinable()) thread.join();
    }
};

WarmUp warm_up;

}  // namespace

void start_font_warm_up() {
    warm_up.join();
    // FcInit loads the default configuration once per process; the toolkit's own call later
    // returns at once. A failure here is the toolkit's to meet and report, as without this step.
    try {
        warm_up.thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No second thread to be had: the toolkit loads the configuration itself, as before.
    }
}

void finish_font_warm_up() { warm_up.join(); }

#else

void start_font_warm_up() {}
void finish_font_warm_up() {}

#endif

}  // namespace orvelin::app
