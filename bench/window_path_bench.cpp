// The commands as a button runs them, on a large school class: 1,000 listed students with
// 100,000 records. The window is faked (it answers every question with yes / "Devam" and
// notes its first box), everything under it is the program's own path: the workbook on disk,
// the output folders, the fonts.
//
// BM_window_analysis: the analysis button from the press to its first box (the ranking and
// cards' success box, when the data check finds nothing): the data check, totals, charts,
// ranking and cards. Its time is the process CPU time until that box; the counters give the
// same in wall-clock time (first_box_wall_ms) and the CPU time of the whole command up to the
// closed window (run_cpu_ms). Every iteration starts from the untouched workbook and empty
// output folders, as BM_card_batch_large does, so that the gap to the step benchmarks shows.
// BM_window_save: "💾 Kaydet" with a new student, a new book and one record.
// BM_window_delete_last: "⚠ Son Kaydı Sil", answered yes, with the list refresh after it.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/class_folder.h"
#include "bench/quiet_window.h"
#include "common/settings.h"
#include "entry/commands.h"
#include "reports/analysis_run.h"
#include "store/paths.h"

namespace fs = std::filesystem;

namespace {

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wall_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Notes the clocks at its first box and says yes to every question.
class TimedWindow : public orvelin::bench::QuietWindow {
  public:
    std::optional<double> first_box_cpu_ms, first_box_wall_ms;
    std::string ogrenci_text() const override { return "Yeni Öğrenci"; }
    std::string kitap_text() const override { return "Yeni Kitap"; }
    std::string veli_mail_text() const override { return "veli@example.com"; }

    void show_info(const std::string& title, const std::string& text) override {
        box();
        QuietWindow::show_info(title, text);
    }
    void show_warning(const std::string& title, const std::string& text) override {
        box();
        QuietWindow::show_warning(title, text);
    }
    void show_error(const std::string& title, const std::string& text) override {
        box();
        QuietWindow::show_error(title, text);
    }
    bool ask_yes_no(const std::string&, const std::string&) override {
        box();
        return true;
    }
    int ask_choice(const std::string&, const std::string&, const std::vector<std::string>&,
                   int) override {
        box();
        return 0;  // the data check's "Devam"
    }

  private:
    void box() {
        if (first_box_cpu_ms) return;
        first_box_cpu_ms = process_cpu_ms();
        first_box_wall_ms = wall_ms();
    }
};

// The class folder with its workbook kept aside, so that every iteration starts from it.
struct LargeClass {
    orvelin::bench::ClassFolder folder{1000, 100000};
    fs::path pristine = folder.dir / "pristine.xlsx";
    LargeClass() { fs::copy_file(folder.dir / orvelin::store::file_path, pristine); }

    // The untouched workbook and no report files.
    void reset() const {
        std::error_code ec;
        fs::remove_all(folder.dir / orvelin::store::ciktilar_dir, ec);
        fs::create_directories(folder.dir / orvelin::store::ciktilar_dir);
        fs::copy_file(pristine, folder.dir / orvelin::store::file_path);
    }
};

const LargeClass& large_class() {
    static const LargeClass c;
    return c;
}

// While it lives, the class folder is the working folder.
class InFolder {
  public:
    explicit InFolder(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(old_); }

  private:
    fs::path old_;
};

void BM_window_analysis(benchmark::State& state) {
    const LargeClass& c = large_class();
    const InFolder in_folder(c.folder.dir);
    orvelin::Settings settings;
    settings.sheet_password = "1234";
    double wall_total = 0, run_cpu_total = 0;
    for (auto _ : state) {
        c.reset();
        TimedWindow w;
        const double cpu0 = process_cpu_ms(), wall0 = wall_ms();
        orvelin::reports::analiz_merkezi_komuta(w, settings);
        const double cpu1 = process_cpu_ms();
        if (!w.closed || !w.first_box_cpu_ms || !w.error.empty()) {
            state.SkipWithError(("the run did not reach its end: " + w.error).c_str());
            break;
        }
        state.SetIterationTime((*w.first_box_cpu_ms - cpu0) / 1e3);
        wall_total += *w.first_box_wall_ms - wall0;
        run_cpu_total += cpu1 - cpu0;
    }
    if (state.iterations() > 0) {
        const auto n = static_cast<double>(state.iterations());
        state.counters["first_box_wall_ms"] = wall_total / n;
        state.counters["run_cpu_ms"] = run_cpu_total / n;
    }
}
BENCHMARK(BM_window_analysis)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Runs `command` on a fresh copy of the workbook per iteration; the copy is not timed.
template <typename Command>
void run_entry_command(benchmark::State& state, Command command) {
    const LargeClass& c = large_class();
    const InFolder in_folder(c.folder.dir);
    for (auto _ : state) {
        state.PauseTiming();
        c.reset();
        TimedWindow w;
        state.ResumeTiming();
        command(w);
        if (!w.succeeded || !w.error.empty()) {
            state.SkipWithError(("the command failed: " + w.error).c_str());
            break;
        }
    }
}

void BM_window_save(benchmark::State& state) {
    run_entry_command(state, [](TimedWindow& w) { orvelin::entry::veriyi_excele_kaydet(w); });
}
BENCHMARK(BM_window_save)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

void BM_window_delete_last(benchmark::State& state) {
    run_entry_command(state, [](TimedWindow& w) { orvelin::entry::son_kaydi_sil(w); });
}
BENCHMARK(BM_window_delete_last)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(2.0);

}  // namespace
