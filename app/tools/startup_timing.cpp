// Start-up timing: from main() to the main window shown on screen (exposed), measured in
// fresh processes so every run pays the toolkit's full start. Not a test.
//
//   orvelin_startup_timing [runs]      runs N child processes (default 15) in a temporary
//                                      folder and prints each time and the median
//   orvelin_startup_timing --once      one start in the current folder; prints the ms
//
// Beside the wall-clock time each start reports the processor time of its main thread over
// the same span: the work on the path to the window, which other programs' load on the
// machine does not inflate (waiting for the display server and work on other threads are not
// in it).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

#include "app/main_window.h"
#include "app/startup.h"
#include "app/warm_up.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the calling thread so far, in ms.
double thread_cpu_ms() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e4;  // 100 ns ticks
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
#endif
}

int measure_once(int argc, char** argv, Clock::time_point start, double start_cpu) {
    // The same steps as orvelin::app::run, up to the shown window.
    orvelin::app::start_warm_up();
    const orvelin::Settings settings = orvelin::app::prepare_working_files();
    QApplication app(argc, argv);
    orvelin::app::setup_application(app);
    orvelin::app::MainWindow window(settings);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000)) {
        std::fprintf(stderr, "window not exposed\n");
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.1f %.1f\n", ms, thread_cpu_ms() - start_cpu);
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int measure_runs(int argc, char** argv, int runs) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    std::vector<double> first, later, later_cpu;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", i + 1,
                         child.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> figures =
            child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        const double ms = figures.value(0).toDouble();
        const double cpu = figures.value(1).toDouble();
        std::printf("run %2d: %7.1f ms, main thread's processor time %6.1f ms%s\n", i + 1, ms, cpu,
                    i == 0 ? "  (first start: workbook written)" : "");
        (i == 0 ? first : later).push_back(ms);
        if (i > 0) later_cpu.push_back(cpu);
    }
    if (!later.empty()) {
        std::printf("median of %zu later starts: %.1f ms (first start %.1f ms)\n", later.size(),
                    median(later), first.front());
        std::printf("median of their main thread's processor time: %.1f ms\n", median(later_cpu));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    const double start_cpu = thread_cpu_ms();
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return measure_once(argc, argv, start, start_cpu);
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    return measure_runs(argc, argv, runs);
}
