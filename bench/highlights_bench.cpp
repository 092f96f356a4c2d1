// BM_charts: the highlights step as the analysis run calls it, for one class of 30 students with
// 1,000 records: the record sheet read from the workbook, the figures, the report fonts loaded,
// and both chart files (the four-panel page and the monthly chart) written.
//
// The matplotlib peer (bench-peers/charts.py: a four-panel 10 × 14 inch figure and a 10 × 6
// inch line chart, saved as PDF with a tight box) runs once in the same process run; its time
// and the ratio appear as the counters peer_ms, ours_ms and x_faster.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "bench/class_folder.h"
#include "reports/highlight_charts.h"
#include "reports/run_fonts.h"

namespace fs = std::filesystem;

namespace {

void BM_charts(benchmark::State& state) {
    static orvelin::bench::ClassFolder folder;
    static const std::optional<double> peer = orvelin::bench::run_peer("charts.py");
    const fs::path old_cwd = fs::current_path();
    fs::current_path(folder.dir);
    double total_ms = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The run loads its fonts once; that load is part of the step's time here.
        orvelin::reports::yeni_pdf_analiz_raporu(orvelin::reports::load_run_fonts());
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
    }
    const bool written =
        fs::exists(orvelin::reports::enler_dosyasi) && fs::exists(orvelin::reports::surec_dosyasi);
    fs::current_path(old_cwd);
    if (!written) {
        state.SkipWithError("the chart files were not written");
        return;
    }
    if (state.iterations() > 0 && peer) {
        const double ours = total_ms / static_cast<double>(state.iterations());
        state.counters["peer_ms"] = *peer;
        state.counters["ours_ms"] = ours;
        state.counters["x_faster"] = *peer / ours;
    }
}
BENCHMARK(BM_charts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
