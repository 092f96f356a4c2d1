// Killing the program at any moment of a save leaves the workbook as it was before the save or
// as it is after it, never damaged, and leaves no temporary file behind for good.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string book_title(int n) { return "Kitap " + std::to_string(n); }

// Appends record n to veriler as a save does, in a child process; returns its id.
pid_t start_save(const fs::path& path, int n) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    try {
        Workbook book = Workbook::load(path);
        Sheet veriler = book.sheet("veriler");
        veriler.set_protection(false);
        veriler.append_row({book_title(n), std::string("Ali"), std::string("05.01.2026")});
        veriler.set_protection(true);
        book.save(path);
    } catch (...) {
        _exit(3);
    }
    _exit(0);
}

// veriler holds exactly the records 1 .. n.
void expect_version(const fs::path& path, int n) {
    const SheetTable table = read_sheet_table(path, "veriler");
    ASSERT_EQ(table.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ASSERT_EQ(table.records[i][0], Cell(book_title(i + 1)));
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    return out;
}

TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewWorkbookAndNoTemporaryFile) {
    TempDir dir, versions;
    const fs::path path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));

    // How long one whole save takes here, so that the kills fall before, in and after it.
    int records = 0;
    auto shortest = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = start_save(path, ++records);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        shortest = std::min(shortest, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start));
    }

    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> delay(0, shortest.count() * 6 / 5);
    int kept_old = 0, took_new = 0, left_temporary = 0;
    std::vector<pid_t> killed;
    for (int i = 0; i < 300; ++i) {
        const std::string before = test::read_bytes(path);
        const pid_t child = start_save(path, records + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the save failed";
        if (test::read_bytes(path) == before) {
            ASSERT_FALSE(WIFEXITED(status)) << "a finished save left the old file";
            ++kept_old;
        } else {
            ++records;
            ++took_new;
            ASSERT_NO_FATAL_FAILURE(expect_version(path, records)) << "after kill " << i;
            fs::copy_file(path, versions / (std::to_string(records) + ".xlsx"));
        }
        // At most one temporary file, of a killed save: a save killed between naming its
        // temporary and putting it in place leaves it, and the next save that gets as far as
        // writing removes it.
        killed.push_back(child);
        std::vector<std::string> temporaries;
        for (const std::string& name : entries(dir.path()))
            if (name != "Orvelin.xlsx") temporaries.push_back(name);
        ASSERT_LE(temporaries.size(), 1u);
        for (const std::string& name : temporaries) {
            const bool of_a_killed_save = std::any_of(killed.begin(), killed.end(), [&](pid_t id) {
                return name.starts_with(".orvelin-" + std::to_string(id) + "-");
            });
            ASSERT_TRUE(of_a_killed_save) << name;
            ++left_temporary;
        }
    }
    EXPECT_GT(kept_old, 0);
    EXPECT_GT(took_new, 0);
    RecordProperty("kept_old", kept_old);
    RecordProperty("took_new", took_new);
    RecordProperty("left_temporary", left_temporary);

    const pid_t last = start_save(path, ++records);
    int status = 0;
    ::waitpid(last, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Orvelin.xlsx"});
    fs::copy_file(path, versions / (std::to_string(records) + ".xlsx"));

    // Every version that a kill left behind opens in a real reader with exactly its records.
    const std::string out = test::openpyxl_checks(
        versions.path(),
        "import os\n"
        "folder = sys.argv[1]\n"
        "for name in os.listdir(folder):\n"
        "    n = int(name.split('.')[0])\n"
        "    ws = load_workbook(os.path.join(folder, name))['veriler']\n"
        "    titles = [r[0] for r in ws.iter_rows(min_row=2, values_only=True)]\n"
        "    assert titles == ['Kitap %d' % i for i in range(1, n + 1)], name\n"
        "    assert ws.protection.sheet, name\n");
    EXPECT_EQ(out, "OK\n");
}

}  // namespace
}  // namespace orvelin::store
