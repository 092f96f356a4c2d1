// BM_analysis_run: the whole analysis command (totals sheet, highlight charts, ranking and
// cards, audit sheet and page) on a class of 30 students with 1,000 records, into an empty
// output folder, with a window that answers nothing.
//
// The workbook comes from the peers' own generator (bench-peers/make_workbook.py), so both
// sides work on the same file. The Python peer (bench-peers/full_run.py: the same run with
// openpyxl, matplotlib and reportlab) runs once in the same process run; its time and the
// ratio appear as the counters peer_ms, ours_ms and x_faster. "Today" is the newest record's
// day, as the peer takes it. ORVELIN_BENCH_PEERS names the peer folder (default:
// ../shared/bench-peers beside the repo).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/peers.h"
#include "bench/quiet_window.h"
#include "common/clock.h"
#include "common/settings.h"
#include "reports/analysis_run.h"
#include "reports/audit_report.h"
#include "reports/run_fonts.h"
#include "store/paths.h"

namespace fs = std::filesystem;

namespace {

std::string run_shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
    return output;
}

// A working folder with the generated workbook kept aside as book.xlsx; removed at exit.
struct RunFolder {
    fs::path dir;
    bool ready = false;
    std::optional<double> peer_ms;

    RunFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvelin-bench-run-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir = pattern;
        const fs::path peers = orvelin::bench::peers_folder();
        const std::string cd = "cd '" + peers.string() + "' && /usr/bin/python3 ";
        run_shell(cd + "make_workbook.py 1000 '" + (dir / "book.xlsx").string() + "' 2>&1");
        ready = fs::exists(dir / "book.xlsx");
        if (!ready) return;

        // The peer modifies its workbook, so it gets a copy.
        fs::copy_file(dir / "book.xlsx", dir / "peer.xlsx");
        const std::string output = run_shell(cd + "full_run.py '" + (dir / "peer.xlsx").string() +
                                             "' '" + (dir / "peer_out").string() + "' 2>/dev/null");
        const auto at = output.find("\"work_ms\":");
        if (at != std::string::npos) peer_ms = std::strtod(output.c_str() + at + 10, nullptr);
    }
    ~RunFolder() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // An output folder holding only the untouched workbook.
    void reset() const {
        std::error_code ec;
        fs::remove_all(dir / orvelin::store::ciktilar_dir, ec);
        fs::create_directories(dir / orvelin::store::ciktilar_dir);
        fs::copy_file(dir / "book.xlsx", dir / orvelin::store::file_path);
    }
};

// One folder and one peer run for both benchmarks.
const RunFolder& run_folder() {
    static const RunFolder folder;
    return folder;
}

// While it lives: the working folder is the run folder and "today" is the newest record's day.
class InRunFolder {
  public:
    explicit InRunFolder(const RunFolder& folder) : old_cwd_(fs::current_path()) {
        fs::current_path(folder.dir);
        orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 7, 17, 12, 0, 0}; });
    }
    ~InRunFolder() {
        orvelin::set_clock_for_testing({});
        fs::current_path(old_cwd_);
    }

  private:
    fs::path old_cwd_;
};

void BM_analysis_run(benchmark::State& state) {
    const RunFolder& folder = run_folder();
    if (!folder.ready) {
        state.SkipWithError("the peers' workbook generator did not run");
        return;
    }
    orvelin::Settings settings;
    settings.sheet_password = "1234";
    double total_ms = 0;
    {
        const InRunFolder in_folder(folder);
        for (auto _ : state) {
            state.PauseTiming();
            folder.reset();
            state.ResumeTiming();
            orvelin::bench::QuietWindow w;
            const auto t0 = std::chrono::steady_clock::now();
            orvelin::reports::analiz_merkezi_komuta(w, settings);
            total_ms +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            if (!w.closed) {
                state.SkipWithError("the run did not reach its end");
                break;
            }
        }
    }
    if (state.iterations() > 0 && folder.peer_ms) {
        const double ours = total_ms / static_cast<double>(state.iterations());
        state.counters["peer_ms"] = *folder.peer_ms;
        state.counters["ours_ms"] = ours;
        state.counters["x_faster"] = *folder.peer_ms / ours;
    }
}
BENCHMARK(BM_analysis_run)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The audit step alone (sheet and page), on the same workbook: its share of the run.
void BM_audit_report(benchmark::State& state) {
    const RunFolder& folder = run_folder();
    if (!folder.ready) {
        state.SkipWithError("the peers' workbook generator did not run");
        return;
    }
    const InRunFolder in_folder(folder);
    folder.reset();
    orvelin::bench::QuietWindow w;
    const orvelin::reports::pdf::ReportFonts fonts = orvelin::reports::load_run_fonts();
    for (auto _ : state) orvelin::reports::genel_analiz_raporu_olustur(w, fonts);
}
BENCHMARK(BM_audit_report)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
