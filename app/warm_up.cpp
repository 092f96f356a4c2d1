#include "app/warm_up.h"

#ifdef ORVELIN_HAS_FONTCONFIG
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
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

// Fresh heap pages from the system cost a fault each at their first touch, costly on a virtual
// machine; building and first painting the window touches about a thousand of them (its
// objects, then its picture of 1.9 MB at 700 x 680). So the start sets the heap up as the C
// library would after the program's first large block: blocks below `large` come from the
// heap and `reserve` bytes stay at its end, and the second thread maps those pages in ahead of
// use (MADV_POPULATE_WRITE leaves the contents alone, so the window's thread may be using them
// already). Under another allocator, or an older kernel, nothing is mapped in ahead.
struct HeapEnd {
    char* from = nullptr;
    std::size_t size = 0;
};

void* volatile block;  // volatile: a block allocated only to be freed is still allocated

HeapEnd reserve_heap() {
    constexpr std::size_t large = 8 << 20;    // the window's picture even at twice the scale
    constexpr std::size_t reserve = 6 << 20;  // the window's objects and picture, with room
    // Freeing a block the library mapped on its own raises its threshold to the block's size.
    block = std::malloc(large);
    std::free(block);
    block = std::malloc(reserve);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);  // back to the heap's end, which the raised threshold keeps
    block = nullptr;
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    // The block must end the heap, as the C library's own allocator leaves it (with the little
    // it adds to each growth); another allocator's block lies elsewhere.
    if (start == 0 || from >= end || end - from > 2 * reserve) return {};
    return {reinterpret_cast<char*>(from), end - from};
}

}  // namespace

void start_warm_up() {
    warm_up.join();
    const HeapEnd heap = reserve_heap();
    const QString image_plugins =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats");
    std::promise<void> fonts;
    warm_up.fonts_loaded = fonts.get_future();
    try {
        warm_up.thread = std::thread([fonts = std::move(fonts), image_plugins, heap]() mutable {
            // FcInit loads the default configuration once per process; the toolkit's own call
            // later returns at once. A failure here is the toolkit's to meet and report.
            FcInit();
            fonts.set_value();
            if (heap.size != 0) madvise(heap.from, heap.size, MADV_POPULATE_WRITE);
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
