// The file writer's Windows branches, run under Wine: replacing a file in one step, names with
// Turkish letters, a workbook that another program holds open (a Turkish error, nothing
// changed) and the temporary files of ended processes.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvelin {
namespace {

namespace fs = std::filesystem;

// Puts the writer and readers through real Win32 files, with a second handle or a second process
// playing the other program. Text literals become paths through char8_t, because a plain char path
// would be read in the active code page and could lose Turkish letters. The tests then compare
// bytes, FileError texts and wide-character listings of the fixture's folder. Handles opened to
// block a write are closed before the file is read back, and a replaced FileSystemCalls is taken
// out before its object ends.
fs::path utf8(const char* text) { return fs::path(reinterpret_cast<const char8_t*>(text)); }

class FileIoWindows : public testing::Test {
  protected:
    static std::string read(const fs::path& p) { return test_support::file_bytes(p); }
    static void put(const fs::path& p, const std::string& bytes) {
        test_support::put_file_bytes(p, bytes);
    }
    // Names stay in UTF-16, as the system stores them, so no code page conversion can hide a
    // difference; sorting makes up for the unspecified order of the iterator.
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The folder's own name has Turkish letters, so each test of this fixture runs under a path
    // that is not plain ASCII. It comes before dir_, which is built from it.
    test_support::TempFolder folder_{utf8("orvelin-dosya-çğış-")};
    const fs::path dir_ = folder_.path();
};

TEST_F(FileIoWindows, AFileIsReplacedInOneStepAndANewOneNeverReplacesOne) {
    const fs::path target = dir_ / "Orvelin.xlsx";
    write_new_file(target, "first");
    EXPECT_THROW(write_new_file(target, "second"), FileError);
    EXPECT_EQ(read(target), "first");
    // The first round replaces a file made by write_new_file, the second one that the replacing
    // writer put there itself.
    for (const char* bytes : {"new", "newer"}) {
        write_file_atomically(target, bytes);
        EXPECT_EQ(read(target), bytes);
    }
    write_file_atomically(target, "report", Flush::none);
    EXPECT_EQ(read(target), "report");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Orvelin.xlsx"}) << "something left behind";
}

// The folder and file names reach the disk as the same UTF-16 names Explorer shows, and
// messages give them back as UTF-8.
TEST_F(FileIoWindows, NamesWithTurkishLettersAreWrittenReadAndReportedUnchanged) {
    const fs::path folder = dir_ / utf8("Öğrenci Çalışmaları");
    fs::create_directory(folder);
    const fs::path card = folder / utf8("Şükrü İnce_Karne.pdf");
    write_new_file(card, "kart");
    write_file_atomically(card, "karne");
    WIN32_FIND_DATAW found{};
    // Asks the system directly for the stored name, past std::filesystem. The card is the one PDF
    // in the folder, so the first match is the right one.
    const HANDLE search = FindFirstFileW((folder / L"*.pdf").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // The escapes do not depend on the source file's encoding and stand for single precomposed
    // letters; a name stored as S plus a separate cedilla would not match.
    EXPECT_EQ(std::wstring(found.cFileName), L"\u015e\u00fckr\u00fc \u0130nce_Karne.pdf");
    const auto whole = read_file_whole(card, 100);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(whole->bytes.get(), whole->size), "karne");
    const auto mapped = map_file_whole(card, 100);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->bytes(), "karne");
    EXPECT_NE(path_text(card).find("Öğrenci Çalışmaları"), std::string::npos);
    try {
        (void)read_file_whole(folder / utf8("Gökçe.xlsx"), 100);
        ADD_FAILURE() << "read a missing file";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("bulunamadı"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Gökçe.xlsx"), std::string::npos) << e.what();
    }
    try {
        (void)read_file_whole(folder, 100);
        ADD_FAILURE() << "read a folder";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("klasör"), std::string::npos) << e.what();
    }
}

// Opens the file the way a spreadsheet program does while it shows it: others may read it,
// nobody may change, rename or delete it.
HANDLE open_like_a_spreadsheet_program(const fs::path& path) {
    // Sharing for reading alone makes any attempt to write, rename or delete fail. As this handle
    // also has write access, a reader gets in only if it shares writing in turn.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Another program opens the file between the writer's check and its replace.
class OpensTheTargetFirst : public FileSystemCalls {
  public:
    HANDLE held = INVALID_HANDLE_VALUE;
    int replace(const fs::path& from, const fs::path& to) override {
        // Opened at the last moment, so the writer's earlier look at the target found it free and
        // the replace itself runs into the handle. The handle stays open for the test to close.
        held = open_like_a_spreadsheet_program(to);
        return FileSystemCalls::replace(from, to);
    }
};

TEST_F(FileIoWindows, AFileHeldOpenByAnotherProgramIsRefusedInTurkishUnchanged) {
    struct Case {
        const char* name;
        const char* text;
        bool opened_late;
    } cases[] = {
        {"Orvelin.xlsx", "Excel dosyası başka bir programda açık. Dosyayı kapatıp yeniden deneyin.",
         false},
        {"Orvelin.xlsx", "Excel dosyası başka bir programda açık. Dosyayı kapatıp yeniden deneyin.",
         true},
        {"enler.pdf", "Dosya başka bir programda açık. Dosyayı kapatıp yeniden deneyin.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.opened_late ? ", opened late" : ""));
        const fs::path target = dir_ / c.name;
        put(target, "old");
        OpensTheTargetFirst late;
        HANDLE held = INVALID_HANDLE_VALUE;
        // One handle per case: either the replaced call opens the file during the write, or it is
        // held from the start.
        if (c.opened_late) {
            set_file_system_calls_for_testing(&late);
        } else {
            held = open_like_a_spreadsheet_program(target);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        try {
            write_file_atomically(target, "new");
            ADD_FAILURE() << "replaced a file that another program holds open";
        } catch (const FileError& e) {
            // rfind from position 0 matches only at the start, so the message must open with these
            // words; they say "Excel dosyası" for the workbook and "Dosya" for the PDF.
            EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        // Taken out before late ends and before the second write below, which would otherwise open
        // the target again and be refused.
        set_file_system_calls_for_testing(nullptr);
        // Must come before the read, which the handle's share mode could turn away, and before the
        // second write, which needs the file free.
        CloseHandle(c.opened_late ? late.held : held);
        EXPECT_EQ(read(target), "old");
        EXPECT_EQ(names(), std::vector<std::wstring>{fs::path(c.name).wstring()})
            << "something left behind";
        write_file_atomically(target, "new");  // closed: saved as usual
        EXPECT_EQ(read(target), "new");
        fs::remove(target);
    }
}

// A process started for the test: ended, or held suspended until the test is over.
struct ChildProcess {
    PROCESS_INFORMATION info{};
    explicit ChildProcess(bool keep_running) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // CreateProcessW may write into its command line, so it gets a modifiable string and not a
        // literal.
        std::wstring command = L"cmd.exe /c exit 0";
        const BOOL made =
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                           keep_running ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &info);
        // ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failure is recorded and the wait is skipped.
        EXPECT_TRUE(made) << GetLastError();
        // The suspended child never runs its command and so stays alive, while the other has
        // surely ended after this wait.
        if (made && !keep_running) WaitForSingleObject(info.hProcess, INFINITE);
    }
    ~ChildProcess() {
        // Ends the suspended child; for one that has already ended the call fails without effect.
        TerminateProcess(info.hProcess, 0);
        CloseHandle(info.hThread);
        // While this handle is open Windows does not give the process number to another process,
        // so the name built from it stays tied to this child. The ended process can still be
        // opened by number meanwhile, so being able to open it does not prove that it runs.
        CloseHandle(info.hProcess);
    }
    std::wstring temporary_name() const {
        return L".orvelin-" + std::to_wstring(info.dwProcessId) + L"-0.tmp";
    }
};

TEST_F(FileIoWindows, TemporaryFilesOfEndedProcessesAreRemovedOthersKept) {
    const ChildProcess ended(false);
    const ChildProcess running(true);
    std::vector<std::wstring> kept = {running.temporary_name(), L".orvelin-x-0.tmp", L"notes.tmp"};
    for (const std::wstring& name : kept) put(dir_ / name, "left over");
    put(dir_ / ended.temporary_name(), "left over");
    remove_stale_temporaries(dir_);  // as at start-up
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);

    // Put back to show that a write sweeps by itself, without the start-up call.
    put(dir_ / ended.temporary_name(), "left over");
    write_file_atomically(dir_ / "Orvelin.xlsx", "new");  // as before a save
    kept.push_back(L"Orvelin.xlsx");
    // Sorted again because the new name was added at the end, while names() returns it between the
    // dot names and "notes.tmp".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);
}

}  // namespace
}  // namespace orvelin
