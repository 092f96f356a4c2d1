// BM_chart_figures: the chart layer alone, writing a four-panel page (bars, a line over a filled
// area, a dashed average line with its legend) and a single line chart with a dashed grid, the
// kinds of figure the highlights step writes, from fonts loaded once; and BM_report_fonts_load,
// the loading of those fonts.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "reports/chart/tests/sample_figures.h"
#include "reports/run_fonts.h"

namespace {

void BM_chart_figures(benchmark::State& state) {
    const orvelin::reports::pdf::ReportFonts loaded = orvelin::reports::load_run_fonts();
    const orvelin::reports::pdf::FontSet& fonts = loaded.set;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "orvelin-chart-bench";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        orvelin::reports::testing::draw_four_panels(fonts, (dir / "enler.pdf").string());
        orvelin::reports::testing::draw_line_chart(fonts, (dir / "surec.pdf").string());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_chart_figures)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// BM_report_fonts_load: what a run pays once for its fonts (mapped, tables checked).
void BM_report_fonts_load(benchmark::State& state) {
    for (auto _ : state) {
        const orvelin::reports::pdf::ReportFonts loaded = orvelin::reports::load_run_fonts();
        if (!loaded.failure.empty()) {
            state.SkipWithError(loaded.failure.c_str());
            break;
        }
    }
}
BENCHMARK(BM_report_fonts_load)->Unit(benchmark::kMillisecond);

}  // namespace
