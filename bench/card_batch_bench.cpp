// BM_card_batch: the class ranking plus one card per student, as the analysis run writes them,
// for one class of 30 students with 1,000 records (BM_card_batch_large: 1,000 students with
// 100,000 records). The batch reads veriler once from the workbook, so that read is part of
// the figure.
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

#include "common/window.h"
#include "reports/analysis.h"
#include "store/date_time.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace fs = std::filesystem;

namespace {

// A window that answers nothing and records whether the batch ended with its success box.
class BatchWindow : public orvelin::Window {
  public:
    bool succeeded = false;
    std::string error;
    std::string ogrenci_text() const override { return {}; }
    std::string kitap_text() const override { return {}; }
    std::string veli_mail_text() const override { return {}; }
    orvelin::CalendarDate picked_date() const override { return {2026, 1, 5}; }
    std::string hedef_text() const override { return "100"; }
    std::string gmail_text() const override { return {}; }
    std::string sifre_text() const override { return {}; }
    void set_ogrenci_items(const std::vector<std::string>&) override {}
    void set_kitap_items(const std::vector<std::string>&) override {}
    void set_ogrenci_pick_handler(std::function<void()>) override {}
    void set_veli_mail(const std::string&, orvelin::MailColor) override {}
    void show_info(const std::string&, const std::string&) override { succeeded = true; }
    void show_warning(const std::string&, const std::string& text) override { error = text; }
    void show_error(const std::string&, const std::string& text) override { error = text; }
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    void set_progress(int) override {}
    void close_window() override {}
};

// A working folder with Ciktilar/Orvelin.xlsx: `students` listed students (30 by default) and
// `records` records (1,000) dated over the last year. Made once per process and removed at exit.
struct ClassFolder {
    fs::path dir;
    explicit ClassFolder(int students = 30, int records = 1000) {
        std::string pattern = (fs::temp_directory_path() / "orvelin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        dir = pattern;
        fs::create_directories(dir / "Ciktilar");
        const fs::path book = dir / orvelin::store::file_path;
        {
            std::ofstream out(book, std::ios::binary);
            out << orvelin::store::build_template("1234");
        }
        auto wb = orvelin::store::Workbook::load(book);
        auto veriler = wb.sheet("veriler");
        auto liste = wb.sheet("ogrenci_listesi");
        std::mt19937 rng(7);
        const char* first[] = {"Ayşe", "Mehmet", "Zeynep",  "Can", "Elif",
                               "Ömer", "Şule",   "İbrahim", "Gül", "Çağrı"};
        const char* last[] = {"Yılmaz", "Kaya", "Demir"};
        std::vector<std::string> names;
        for (int i = 0; i < students; ++i) {
            std::string name = std::string(first[i % 10]) + " " + last[i / 10 % 3];
            if (i >= 30) name.append(" ").append(std::to_string(i / 30));
            names.push_back(name);
            liste.append_row({names.back(), "veli" + std::to_string(i) + "@example.com"});
        }
        const orvelin::store::DateTime start{2025, 4, 1, 0, 0, 0};
        const double spread = 0.4 * students;
        for (int i = 0; i < records; ++i) {
            // Uneven shares, like a real class: some read a lot, some little.
            std::size_t who = std::min<std::size_t>(
                students - 1,
                static_cast<std::size_t>(std::abs(std::normal_distribution<>(0, spread)(rng))));
            auto date = orvelin::store::add_days(start, static_cast<long>(rng() % 360));
            veriler.append_row({"Kitap " + std::to_string(rng() % 300), names[who],
                                orvelin::store::format_date_time(date, "%d.%m.%Y")});
        }
        wb.save(book);
    }
    ~ClassFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Runs the reportlab peer once; its in-process time in ms, or nullopt when it cannot run.
std::optional<double> peer_ms() {
    const char* env = std::getenv("ORVELIN_BENCH_PEERS");
    fs::path peers = env != nullptr ? fs::path(env)
                                    : fs::path(__FILE__).parent_path().parent_path().parent_path() /
                                          "shared" / "bench-peers";
    if (!fs::exists(peers / "cards.py")) return std::nullopt;
    std::string out_dir = (fs::temp_directory_path() / "orvelin-bench-peer-cards").string();
    std::string command =
        "cd '" + peers.string() + "' && /usr/bin/python3 cards.py '" + out_dir + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
    std::error_code ec;
    fs::remove_all(out_dir, ec);
    auto at = output.find("\"work_ms\":");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(output.c_str() + at + 10, nullptr);
}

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

void run_card_batch(benchmark::State& state, bool replacing, ClassFolder& folder,
                    const std::optional<double>& peer) {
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
        orvelin::reports::analizi_baslat_pdf(w);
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

ClassFolder& class_of_30() {
    static ClassFolder folder;
    return folder;
}
const std::optional<double>& peer_of_30() {
    static const std::optional<double> peer = peer_ms();
    return peer;
}

// Into an empty card folder, like the peer.
void BM_card_batch(benchmark::State& state) {
    run_card_batch(state, false, class_of_30(), peer_of_30());
}
BENCHMARK(BM_card_batch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A second run: every card file and the ranking of the same minute are replaced.
void BM_card_batch_rerun(benchmark::State& state) {
    run_card_batch(state, true, class_of_30(), peer_of_30());
}
BENCHMARK(BM_card_batch_rerun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A large class: 1,000 students with 100,000 records, where the cost of working out every
// card's figures from veriler shows (no peer).
void BM_card_batch_large(benchmark::State& state) {
    static ClassFolder folder(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    run_card_batch(state, false, folder, std::nullopt);
}
BENCHMARK(BM_card_batch_large)->Args({1000, 100000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
