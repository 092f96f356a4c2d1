// BM_inplace_edit: load the workbook, append one record to veriler (protection off, on), one row
// to ogrenci_listesi and kitaplar_listesi, save. BM_read_tally: read veriler as a table and tally
// the student column. BM_delete_last: read veriler, drop the last record and rewrite the sheet.
// Each at 1,000, 10,000 and 100,000 records, or on copies of --workbook.
//
// The openpyxl peers (bench-peers/edit_inplace.py, read_tally.py) run on a copy of the same file
// in the same process run; the median of their in-process times and the ratio appear as the
// counters peer_ms and x_faster. ORVELIN_BENCH_PEERS names the peer folder (default:
// ../shared/bench-peers beside the repo); ORVELIN_BENCH_NO_PEERS=1 skips them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/peers.h"
#include "store/statistics.h"
#include "store/template.h"
#include "store/workbook.h"

namespace fs = std::filesystem;

namespace orvelin::bench {
namespace {

// generate() joins entry i here with entry i of last_names for i up to 29, so both lists need at
// least 30 entries. The first name alone makes the mail address, so the addresses stay distinct
// only while the first names do.
const char* const first_names[] = {
    "Anna",  "Ben",   "Clara", "David", "Emma",   "Felix", "Greta", "Hannes", "Ida",   "Jonas",
    "Karla", "Lukas", "Mia",   "Noah",  "Olivia", "Paul",  "Romy",  "Simon",  "Tilda", "Uwe",
    "Vera",  "Wim",   "Xenia", "Yusuf", "Zoe",    "Ali",   "Björn", "Chiara", "Dörte", "Elif"};
const char* const last_names[] = {
    "Becker",   "Schäfer",    "Wagner", "Koch",    "Richter", "Klein",    "Wolf",  "Neumann",
    "Schwarz",  "Zimmermann", "Braun",  "Krüger",  "Hofmann", "Hartmann", "Lange", "Schmitt",
    "Werner",   "Krause",     "Meier",  "Lehmann", "Schmid",  "Schulze",  "Maier", "Köhler",
    "Herrmann", "König",      "Walter", "Mayer",   "Huber",   "Kaiser"};
// generate() draws an index with random() % 50: a shorter list would be read past its end, and a
// title added after the fiftieth would be listed in kitaplar_listesi but never appear in a record.
const char* const titles[] = {"Pride and Prejudice",
                              "Moby-Dick",
                              "Treasure Island",
                              "Little Women",
                              "The Jungle Book",
                              "Alice's Adventures in Wonderland",
                              "Peter Pan",
                              "Heidi",
                              "Black Beauty",
                              "The Secret Garden",
                              "Anne of Green Gables",
                              "The Wind in the Willows",
                              "Gulliver's Travels",
                              "Robinson Crusoe",
                              "The Call of the Wild",
                              "White Fang",
                              "Around the World in Eighty Days",
                              "Twenty Thousand Leagues Under the Seas",
                              "Journey to the Centre of the Earth",
                              "The Adventures of Tom Sawyer",
                              "Adventures of Huckleberry Finn",
                              "Oliver Twist",
                              "A Christmas Carol",
                              "Great Expectations",
                              "Jane Eyre",
                              "Wuthering Heights",
                              "Emma",
                              "Sense and Sensibility",
                              "Frankenstein",
                              "Dracula",
                              "The Time Machine",
                              "The War of the Worlds",
                              "The Invisible Man",
                              "Kidnapped",
                              "The Three Musketeers",
                              "The Count of Monte Cristo",
                              "Les Misérables",
                              "Don Quixote",
                              "Pinocchio",
                              "Grimm's Fairy Tales",
                              "Andersen's Fairy Tales",
                              "The Wonderful Wizard of Oz",
                              "Five Children and It",
                              "The Railway Children",
                              "Just So Stories",
                              "Kim",
                              "The Hound of the Baskervilles",
                              "A Little Princess",
                              "Swiss Family Robinson",
                              "Struwwelpeter"};

// Set by register_store_benchmarks before the benchmarks run and read by source_for; empty means
// that the workbooks are generated.
std::optional<fs::path> given_workbook;

// Benchmark files live in one temporary folder, removed at exit.
struct BenchFolder {
    fs::path dir;
    BenchFolder() {
        // The process id keeps two benchmark runs at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("orvelin-store-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~BenchFolder() {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

BenchFolder& folder() {
    // Made at the first call and destroyed at normal exit, so the generated workbooks last across
    // all benchmarks of the run.
    static BenchFolder f;
    return f;
}

std::string two_digits(int n) {
    // 5 gives "05" and 12 stays "12"; n must not be negative.
    std::string text = std::to_string(n);
    if (n < 10) text.insert(text.begin(), '0');
    return text;
}

// The program's layout (as bench-peers/make_workbook.py writes it): 30 students, 50 titles and
// `records` records over 320 school days from 1 September 2025.
fs::path generate(int records) {
    // The name carries the record count, so each size is built once and later calls, from
    // whichever benchmark, get the same file. Callers that change a workbook therefore work on a
    // fresh_copy of it.
    const fs::path path = folder().dir / ("book-" + std::to_string(records) + ".xlsx");
    if (fs::exists(path)) return path;
    const std::string bytes = store::build_template("1234");
    {
        // Closing the file flushes its buffered bytes, which has to happen before Workbook::load
        // reads the same path below.
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<std::string> names, days;
    for (int i = 0; i < 30; ++i) names.push_back(std::string(first_names[i]) + " " + last_names[i]);
    for (int d = 0; d < 320; ++d) {
        // d = 0 gives "01.09.2025": day and month are padded to two digits, the year is written as
        // it is.
        store::DateTime t = store::add_days(store::DateTime{2025, 9, 1}, d);
        days.push_back(two_digits(t.day) + "." + two_digits(t.month) + "." +
                       std::to_string(t.year));
    }
    store::Workbook book = store::Workbook::load(path);
    store::Sheet students = book.sheet("ogrenci_listesi");
    for (const auto& n : names) {
        std::string mail = n.substr(0, n.find(' '));
        // std::tolower is undefined for negative values other than EOF, and the UTF-8 bytes of a
        // name like "Björn" can be negative as plain char, hence the cast through unsigned char.
        for (char& c : mail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        students.append_row({n, mail + "@example.org"});
    }
    store::Sheet books = book.sheet("kitaplar_listesi");
    for (const char* t : titles) books.append_row({std::string(t)});
    store::Sheet log = book.sheet("veriler");
    // The fixed seed gives the same records in every run. The braces of append_row evaluate left
    // to right, so the draws go title, student, day; a smaller workbook holds the first records of
    // a larger one.
    std::mt19937 random(1);
    for (int i = 0; i < records; ++i)
        log.append_row(
            {std::string(titles[random() % 50]), names[random() % 30], days[random() % 320]});
    book.save(path);
    return path;
}

// A given workbook is used whatever `records` says.
fs::path source_for(int records) { return given_workbook ? *given_workbook : generate(records); }

fs::path fresh_copy(const fs::path& source, const std::string& name) {
    const fs::path copy = folder().dir / name;
    // Overwriting lets one name serve again and again, each time with the source's untouched
    // content.
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// Median in-process time of a peer script over `runs` runs on copies of `source`.
std::optional<double> peer_ms(const std::string& script, const fs::path& source, int runs) {
    // Only the first character counts: "1" skips the peers, while "0" or an unset variable leaves
    // them on.
    if (const char* off = std::getenv("ORVELIN_BENCH_NO_PEERS"); off != nullptr && *off == '1')
        return std::nullopt;
    const fs::path peers = peers_folder();
    if (!fs::exists(peers / script)) return std::nullopt;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Each run gets its own copy, so an edit made by one run does not reach the next.
        const fs::path copy = fresh_copy(source, "peer.xlsx");
        // The quotes keep folders with spaces in one piece, and the script starts in its own
        // folder. Its error output is dropped, so a failure shows only as a missing time.
        const std::string command = "cd '" + peers.string() + "' && /usr/bin/python3 " + script +
                                    " '" + copy.string() + "' 2>/dev/null";
        // The pipe is closed at the end of each pass, which also waits for the script to finish;
        // runs never overlap.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string output;
        char buffer[512];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
        const auto at = output.find("\"work_ms\":");
        // One run without a time gives up the whole comparison instead of taking a median of fewer
        // runs.
        if (at == std::string::npos) return std::nullopt;
        // The marker is 10 characters long, so parsing starts just behind its colon; strtod skips
        // blanks, and "work_ms": 12.5 yields 12.5.
        times.push_back(std::strtod(output.c_str() + at + 10, nullptr));
    }
    std::sort(times.begin(), times.end());
    // Five runs give the third smallest time, a single run its own; `runs` must be at least 1.
    return times[times.size() / 2];
}

// Our mean time per iteration from the loop's wall time, then the peer's and the ratio.
void report_peer(benchmark::State& state, std::chrono::steady_clock::duration elapsed,
                 const std::optional<double>& peer) {
    // Without a finished iteration there is no mean, and the division below would be by zero.
    if (state.iterations() == 0) return;
    // 600 ms over 3 iterations are 200 ms each; a peer time of 1,000 ms then gives x_faster = 5.
    const double ours = std::chrono::duration<double, std::milli>(elapsed).count() /
                        static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours;
    if (!peer) return;
    state.counters["peer_ms"] = *peer;
    state.counters["x_faster"] = *peer / ours;
}

// A given workbook is registered with 0 records and so gets five runs, however large it is.
int peer_runs(int records) { return records >= 100000 ? 1 : 5; }

void BM_inplace_edit(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const fs::path source = source_for(records);
    // Copied once, before the clock starts. All iterations edit this same copy, so it grows by one
    // row in each of the three sheets per iteration.
    const fs::path path = fresh_copy(source, "edit.xlsx");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        store::Workbook book = store::Workbook::load(path);
        book.sheet("ogrenci_listesi")
            .append_row({std::string("Yeni Öğrenci"), std::string("veli@example.org")});
        store::Sheet veriler = book.sheet("veriler");
        // Protection comes off for the append and goes back on before the save, so that both
        // switches are part of the measured time.
        veriler.set_protection(false);
        veriler.append_row(
            {std::string("Yeni Kitap"), std::string("Yeni Öğrenci"), std::string("05.01.2026")});
        veriler.set_protection(true);
        book.sheet("kitaplar_listesi").append_row({std::string("Yeni Kitap")});
        book.save(path);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The elapsed time is taken before the peer starts, so its runs do not count as ours. The peer
    // gets `source`, without the rows added above.
    report_peer(state, elapsed, peer_ms("edit_inplace.py", source, peer_runs(records)));
}

void BM_read_tally(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    // No copy is needed, since the loop only reads the workbook.
    const fs::path path = source_for(records);
    std::size_t students = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const store::SheetTable table = store::read_sheet_table(path, "veriler");
        // Columns count from 0: generate() writes title, student, day, so 1 is the student.
        const store::Tally t = store::tally(table.column_at(1));
        students = t.size();
        // Keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(students);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.counters["students"] = static_cast<double>(students);
    report_peer(state, elapsed, peer_ms("read_tally.py", path, peer_runs(records)));
}

// The deletion of the last record: read veriler, drop its last record, rewrite the sheet.
void BM_delete_last(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const fs::path source = source_for(records);
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy per iteration keeps the record count the same throughout; the pause keeps the
        // copying out of the reported time.
        const fs::path path = fresh_copy(source, "delete.xlsx");
        state.ResumeTiming();
        store::SheetTable veriler = store::read_sheet_table(path, "veriler");
        // Needs at least one record in the sheet, as pop_back on an empty vector is undefined.
        veriler.records.pop_back();
        store::replace_sheet(path, "veriler", veriler);
    }
}

}  // namespace

void register_store_benchmarks(const std::optional<fs::path>& workbook) {
    // Has to be set before the benchmarks run, because they look it up through source_for only
    // then.
    given_workbook = workbook;
    auto* edit = benchmark::RegisterBenchmark("BM_inplace_edit", BM_inplace_edit);
    auto* read = benchmark::RegisterBenchmark("BM_read_tally", BM_read_tally);
    auto* del = benchmark::RegisterBenchmark("BM_delete_last", BM_delete_last);
    for (auto* b : {edit, read, del}) {
        b->Unit(benchmark::kMillisecond);
        if (workbook) {
            // The benchmarks read state.range(0) in either case, so an argument must exist; 0
            // stands for "size not known".
            b->Arg(0);
        } else {
            b->Arg(1000)->Arg(10000)->Arg(100000);
        }
    }
}

}  // namespace orvelin::bench
