// BM_save_command: the whole "💾 Kaydet" command (load the workbook, add a new student with a
// parent mail, a new book and one record, save) on a class workbook of 100,000 records; every
// iteration starts again from the same file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench/class_folder.h"
#include "bench/quiet_window.h"
#include "entry/commands.h"
#include "store/paths.h"

namespace fs = std::filesystem;

namespace {

// The teacher typed a student and a book that the workbook does not have yet.
class NewEntryWindow : public orvelin::bench::QuietWindow {
  public:
    std::string ogrenci_text() const override { return "Yeni Öğrenci"; }
    std::string kitap_text() const override { return "Yeni Kitap"; }
    std::string veli_mail_text() const override { return "veli@example.com"; }
    std::optional<orvelin::CalendarDate> picked_date() const override {
        return orvelin::CalendarDate{2026, 1, 5};
    }
};

void BM_save_command(benchmark::State& state) {
    static const orvelin::bench::ClassFolder folder(30, static_cast<int>(state.range(0)));
    const fs::path book = folder.dir / orvelin::store::file_path;
    const fs::path pristine = folder.dir / "pristine.xlsx";
    if (!fs::exists(pristine)) fs::copy_file(book, pristine);
    const fs::path old_cwd = fs::current_path();
    fs::current_path(folder.dir);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(pristine, book, fs::copy_options::overwrite_existing);
        NewEntryWindow w;
        state.ResumeTiming();
        orvelin::entry::veriyi_excele_kaydet(w);
        if (!w.succeeded) {
            state.SkipWithError(("save failed: " + w.error).c_str());
            break;
        }
    }
    fs::current_path(old_cwd);
}
BENCHMARK(BM_save_command)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
