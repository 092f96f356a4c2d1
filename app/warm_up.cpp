#include "app/warm_up.h"

#ifdef ORVELIN_HAS_FONTCONFIG
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <future>
#include <system_error>
#include <thread>
#endif

namespace orvelin::app {

#ifdef ORVELIN_HAS_FONTCONFIG

namespace {

// Joined at the latest when the program ends, so no thread outlives main().
struct WarmUp {
    std::thread thread;
    std::future<void> fonts_loaded;
    ~WarmUp() { join(); }
    void join() {
        if (thread.joinable()) thread.join();
        fonts_loaded = {};
    }
};

WarmUp warm_up;

// Loads the libraries the toolkit will load from this folder. Its own later load of each then
// finds it done. A library that fails to load is the toolkit's to meet, as without this step.
void load_libraries(const QString& folder) {
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.so")}, QDir::Files);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
}

}  // namespace

void start_warm_up() {
    warm_up.join();
    const QString image_plugins =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats");
    std::promise<void> fonts;
    warm_up.fonts_loaded = fonts.get_future();
    try {
        warm_up.thread = std::thread([fonts = std::move(fonts), image_plugins]() mutable {
            // FcInit loads the default configuration once per process; the toolkit's own call
            // later returns at once. A failure here is the toolkit's to meet and report.
            FcInit();
            fonts.set_value();
            load_libraries(image_plugins);
        });
    } catch (const std::system_error&) {
        // No second thread to be had: the toolkit does all of it itself, as before.
        warm_up.fonts_loaded = {};
    }
}

void finish_font_warm_up() {
    if (warm_up.fonts_loaded.valid()) warm_up.fonts_loaded.wait();
}

#else

void start_warm_up() {}
void finish_font_warm_up() {}

#endif

}  // namespace orvelin::app
