// BM_data_check: the look at the data before the analysis run, on a class of 1,000 listed
// students with 100,000 records (every tenth student also typed another way in the records,
// a few records unlisted or undated, some parents without a mail), on tables already read.
// BM_data_check_read adds reading the three sheets of a saved workbook, as the run does.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "reports/data_check.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace fs = std::filesystem;

namespace {

constexpr int students = 1000;
constexpr int records = 100000;

// The three tables the check takes, in memory. Both benchmarks draw on the same set: one passes it
// straight to the check, the other writes its records into a workbook first.
struct ClassTables {
    orvelin::store::SheetTable ogrenciler, veriler, kitaplar;
};

// The listed spelling of student i, such as "Öğrenci 20 Işıkçı"; the student list and the records
// both build names here, so an unaltered record matches its list entry exactly.
std::string student_name(int i) { return "Öğrenci " + std::to_string(i) + " Işıkçı"; }

// Builds the tables on the first call and returns the same object afterwards. The benchmarks call
// it ahead of their timed loops, so generating 100,000 records stays out of the figures.
const ClassTables& class_tables() {
    static const ClassTables tables = [] {
        ClassTables t;
        // The cells of every record pushed below follow the order of these column names.
        t.ogrenciler.columns = {"ogrenci_Adi", "veli_mail"};
        t.veriler.columns = {"kitaplar", "okuyanlar", "tarih"};
        t.kitaplar.columns = {"kitaplar"};
        for (int i = 0; i < students; ++i) {
            orvelin::store::Cell mail = std::string("veli") + std::to_string(i) + "@example.com";
            // An empty cell stands for a missing mail: students 0, 50, ... 950, 20 of the 1,000.
            if (i % 50 == 0) mail = orvelin::store::Cell{};
            t.ogrenciler.records.push_back({student_name(i), mail});
        }
        for (int b = 0; b < 300; ++b) t.kitaplar.records.push_back({"Kitap " + std::to_string(b)});
        // The fixed seed repeats the same draws in each process, so timings and the findings count
        // stay comparable between runs.
        std::mt19937 random(7);
        // Books 0 to 299 match the list built above, so no record names an unlisted book; days
        // stop at 28 so that each one exists in any month.
        std::uniform_int_distribution<int> pick(0, students - 1), book(0, 299), day(1, 28),
            month(1, 12);
        for (int r = 0; r < records; ++r) {
            const int s = pick(random);
            std::string reader = student_name(s);
            // The second spelling differs in letter case and has two spaces before the surname.
            // Student 20 gets it in record 3 but keeps the listed form in record 4.
            if (s % 10 == 0 && r % 3 == 0) reader = "öğrenci " + std::to_string(s) + "  IŞIKÇI";
            // Comes after the respelling and replaces it, giving 20 readers who are not on the
            // list, from "Misafir 0" to "Misafir 95000".
            if (r % 5000 == 0) reader = "Misafir " + std::to_string(r);
            std::string date =
                std::to_string(day(random)) + "." + std::to_string(month(random)) + ".2026";
            // Year-first text instead of day.month.year, in 15 records (0, 7000, ... 98000).
            // Record 0 is also a "Misafir" one, so it carries both oddities.
            if (r % 7000 == 0) date = "2026-01-05";
            t.veriler.records.push_back({"Kitap " + std::to_string(book(random)), reader, date});
        }
        return t;
    }();
    return tables;
}

void BM_data_check(benchmark::State& state) {
    const ClassTables& t = class_tables();
    // Kept outside the loop so that the last iteration's count can be reported as a counter once
    // timing ends.
    std::size_t found = 0;
    for (auto _ : state) {
        const auto findings =
            orvelin::reports::data_check_findings(t.ogrenciler, t.veriler, t.kitaplar);
        found = findings.size();
        // Marks the result as used, so the optimizer cannot discard the work being measured.
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(found);
}
BENCHMARK(BM_data_check)->Unit(benchmark::kMillisecond);

// A window that answers "Vazgeç" and shows nothing.
class NoWindow final : public orvelin::Window {
  public:
    std::string ogrenci_text() const override { return {}; }
    std::string kitap_text() const override { return {}; }
    std::string veli_mail_text() const override { return {}; }
    std::optional<orvelin::CalendarDate> picked_date() const override { return std::nullopt; }
    std::string hedef_text() const override { return {}; }
    std::string gmail_text() const override { return {}; }
    std::string sifre_text() const override { return {}; }
    void set_ogrenci_items(const std::vector<std::string>&) override {}
    void set_kitap_items(const std::vector<std::string>&) override {}
    void set_ogrenci_pick_handler(std::function<void()>) override {}
    void set_veli_mail(const std::string&, orvelin::MailColor) override {}
    void show_info(const std::string&, const std::string&) override {}
    void show_warning(const std::string&, const std::string&) override {}
    void show_error(const std::string&, const std::string&) override {}
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    void set_progress(int) override {}
    void close_window() override {}
    int ask_choice(const std::string&, const std::string&, const std::vector<std::string>& buttons,
                   int) override {
        // Picks the last button, index 2 of three for instance.
        return static_cast<int>(buttons.size()) - 1;
    }
    void mailing_started(int) override {}
    void mailing_progress(int, int) override {}
    void mailing_ended() override {}
};

void BM_data_check_read(benchmark::State& state) {
    // mkdtemp overwrites the X characters with the name it made, so this has to be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "orvelin-bench-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    const fs::path previous = fs::current_path();
    // The store paths are used as they stand from here on, so the working folder decides which
    // workbook is written and read; the old one is put back after the loop.
    fs::current_path(dir);
    fs::create_directories(orvelin::store::ciktilar_dir);
    {
        // The workbook is filled and saved in a scope of its own, so these objects are gone before
        // timing starts and the loop works from the saved file.
        const ClassTables& t = class_tables();
        orvelin::store::extract_template(orvelin::store::file_path, "1234");
        auto wb = orvelin::store::Workbook::load(orvelin::store::file_path);
        auto ogrenciler = wb.sheet("ogrenci_listesi");
        for (const auto& r : t.ogrenciler.records) ogrenciler.append_row(r);
        auto veriler = wb.sheet("veriler");
        for (const auto& r : t.veriler.records) veriler.append_row(r);
        auto kitaplar = wb.sheet("kitaplar_listesi");
        for (const auto& r : t.kitaplar.records) kitaplar.append_row(r);
        wb.save(orvelin::store::file_path);
    }
    NoWindow w;
    // The check receives only the window, no tables, so the reading of the sheets falls inside
    // each timed iteration.
    for (auto _ : state) benchmark::DoNotOptimize(orvelin::reports::data_check_allows_run(w));
    // Leaves the temporary folder before deleting it, so the process is not left in a folder that
    // no longer exists.
    fs::current_path(previous);
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the benchmark.
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_data_check_read)->Unit(benchmark::kMillisecond);

}  // namespace
