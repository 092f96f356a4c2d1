// BM_card_batch: the class ranking plus one card per student, as the analysis run writes them,
// for one class of 30 students with 1,000 records; BM_card_batch_large for 1,000 students with
// 100,000 records. The batch reads the workbook once, and that read is part of the figure.
//
// The reportlab peer (bench-peers/cards.py: 30 two-page cards and a ranking table, written into
// a fresh folder) runs once in the same process run; its time and the ratio appear as the
// counters peer_ms and x_faster. BM_card_batch starts every iteration from an empty card folder
// as the peer does; BM_card_batch_rerun replaces the previous iteration's files, as a second
// analysis run does, which on a file system that discards freed blocks at once costs the
// wait for that discard.
// ORVELIN_BENCH_PEERS names the peer folder (default: ../shared/bench-peers beside the repo).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "bench/class_folder.h"
#include "bench/quiet_window.h"
#include "reports/ranking_report.h"
#include "reports/run_fonts.h"
#include "store/date_time.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace fs = std::filesystem;

namespace {

using BatchWindow = orvelin::bench::QuietWindow;

// Runs the reportlab peer once; its in-process time in ms, or nullopt when it cannot run.
std::optional<double> peer_ms() { return orvelin::bench::run_peer("cards.py"); }

// Card files the previous iteration wrote: removed before the next one when it should start
// from an empty card folder, as the first analysis run of a class does (and as the peer writes
// into a fresh folder); kept when it should replace them, as every later run does.
void remove_reports(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir / orvelin::store::karne_klasoru, ec);
    for (const auto& e : fs::directory_iterator(dir / orvelin::store::ciktilar_dir, ec)) {
        if (e.path().extension() == ".pdf") fs::remove(e.path(), ec);
    }
}

void run_card_batch(benchmark::State& state, const orvelin::bench::ClassFolder& folder,
                    bool replacing, std::optional<double> peer) {
    const fs::path old_cwd = fs::current_path();
    fs::current_path(folder.dir);
    double total_ms = 0;
    for (auto _ : state) {
        if (!replacing) {
            state.PauseTiming();
            remove_reports(folder.dir);
            state.ResumeTiming();
        }
        BatchWindow w;
        auto t0 = std::chrono::steady_clock::now();
        // The run loads its fonts once; that load is part of the batch's time.
        orvelin::reports::analizi_baslat_pdf(w, orvelin::reports::load_run_fonts());
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        if (!w.succeeded) {
            state.SkipWithError(("batch failed: " + w.error).c_str());
            break;
        }
    }
    fs::current_path(old_cwd);
    if (state.iterations() > 0 && peer) {
        const double ours = total_ms / static_cast<double>(state.iterations());
        state.counters["peer_ms"] = *peer;
        state.counters["ours_ms"] = ours;
        state.counters["x_faster"] = *peer / ours;
    }
}

const orvelin::bench::ClassFolder& small_class() {
    static const orvelin::bench::ClassFolder folder(30, 1000);
    return folder;
}

std::optional<double> small_class_peer() {
    static const std::optional<double> peer = peer_ms();
    return peer;
}

// Into an empty card folder, like the peer.
void BM_card_batch(benchmark::State& state) {
    run_card_batch(state, small_class(), false, small_class_peer());
}
BENCHMARK(BM_card_batch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A second run: every card file and the ranking of the same minute are replaced.
void BM_card_batch_rerun(benchmark::State& state) {
    run_card_batch(state, small_class(), true, small_class_peer());
}
BENCHMARK(BM_card_batch_rerun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A large school class: 1,000 cards from 100,000 records, into an empty card folder. The
// peer writes 30 cards only, so no peer figures here.
void BM_card_batch_large(benchmark::State& state) {
    static const orvelin::bench::ClassFolder folder(1000, 100000);
    run_card_batch(state, folder, false, std::nullopt);
}
BENCHMARK(BM_card_batch_large)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
