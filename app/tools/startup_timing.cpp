// Start-up timing: from main() to the main window shown on screen (exposed), measured in
// fresh processes so every run pays the toolkit's full start. Not a test.
//
//   orvelin_startup_timing [runs]      runs N child processes (default 15) in a temporary
//                                      folder and prints each time and the median
//   orvelin_startup_timing --once      one start in the current folder; prints the ms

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

#include "app/main_window.h"
#include "app/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

int measure_once(int argc, char** argv, Clock::time_point start) {
    // The same steps as orvelin::app::run, up to the shown window.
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
    std::printf("%.1f\n", ms);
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
    std::vector<double> first, later;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", i + 1,
                         child.readAllStandardError().constData());
            return 1;
        }
        const double ms = child.readAllStandardOutput().trimmed().split('\n').last().toDouble();
        std::printf("run %2d: %7.1f ms%s\n", i + 1, ms,
                    i == 0 ? "  (first start: workbook written)" : "");
        (i == 0 ? first : later).push_back(ms);
    }
    if (!later.empty()) {
        std::printf("median of %zu later starts: %.1f ms (first start %.1f ms)\n", later.size(),
                    median(later), first.front());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return measure_once(argc, argv, start);
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    return measure_runs(argc, argv, runs);
}
