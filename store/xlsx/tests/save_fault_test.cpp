// A save that fails leaves the file exactly as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "common/file_io.h"
#include "store/store_error.h"
#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"
#include "tests/support/immutable.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// Stands in for the file system calls of a save and makes one chosen kind fail, with errno set as
// a real call would set it; the other calls go through to the base class. One object serves one
// save, because written is not reset.
struct FailingCalls : orvelin::FileSystemCalls {
    enum class Fail { write_at_start, write_midway, fsync, rename } mode;
    explicit FailingCalls(Fail m) : mode(m) {}
    long write(int fd, const void* data, std::size_t size) override {
        if (mode == Fail::write_at_start || (mode == Fail::write_midway && written > 0)) {
            errno = ENOSPC;
            return -1;
        }
        // In midway mode the first call takes half of the data, as a real write may, so the caller
        // has to come back for the rest; by then written is above 0 and the call fails. Of 1000
        // bytes, 500 are written before the disk counts as full.
        const std::size_t part = mode == Fail::write_midway ? size / 2 : size;
        written += part;
        return FileSystemCalls::write(fd, data, part);
    }
    int sync(int fd) override {
        if (mode == Fail::fsync) {
            errno = EIO;
            return -1;
        }
        return FileSystemCalls::sync(fd);
    }
    int replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (mode == Fail::rename) {
            errno = EBUSY;
            return -1;
        }
        return FileSystemCalls::replace(from, to);
    }
    std::size_t written = 0;
};

// Each test gets its own folder with a fresh template in it. path is built from dir, so dir has to
// be declared first.
class SaveFault : public testing::Test {
  protected:
    void SetUp() override { test::write_bytes(path, build_template("1234")); }
    // Runs also when a test ends early. Without it, saves in later tests could go through a
    // pointer to a FailingCalls object that no longer exists.
    void TearDown() override { orvelin::set_file_system_calls_for_testing(nullptr); }
    // The count covers all entries in the folder, so a test has to remove files it added, such as
    // lock files, before calling this.
    void expect_unchanged(const std::string& before) {
        EXPECT_EQ(test::read_bytes(path), before);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1u) << "a temporary file was left behind";
    }
    TempDir dir;
    std::filesystem::path path = dir / "Orvelin.xlsx";
};

TEST_F(SaveFault, FailingWriteFsyncOrRenameLeavesTheFileAsItWas) {
    const std::string before = test::read_bytes(path);
    for (auto mode : {FailingCalls::Fail::write_at_start, FailingCalls::Fail::write_midway,
                      FailingCalls::Fail::fsync, FailingCalls::Fail::rename}) {
        // Loading and editing come before the failing calls are installed, so the save is the one
        // step they can hit.
        Workbook book = Workbook::load(path);
        book.sheet("ogrenci_listesi").append_row({std::string("Ali"), std::string("a@b.c")});
        FailingCalls calls(mode);
        orvelin::set_file_system_calls_for_testing(&calls);
        try {
            book.save(path);
            ADD_FAILURE() << "save did not fail";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
        orvelin::set_file_system_calls_for_testing(nullptr);
        expect_unchanged(before);
    }
}

TEST_F(SaveFault, ReadOnlyFolderLeavesTheFileAsItWas) {
    const std::string before = test::read_bytes(path);
    Workbook book = Workbook::load(path);
    book.sheet("ogrenci_listesi").append_row({std::string("Ali")});
    if (::geteuid() == 0) {
        // Root writes into read-only folders; an immutable folder stops root as well.
        orvelin::test_support::ImmutableGuard guard(dir.path());
        if (!guard.active()) GTEST_SKIP() << "the file system refuses the immutable flag";
        EXPECT_THROW(book.save(path), StoreError);
    } else {
        // Read and execute rights without write still let the workbook be read, but no file can be
        // created or renamed in the folder.
        std::filesystem::permissions(
            dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(book.save(path), StoreError);
        // The rights come back before the checks, since a folder without write permission could
        // not be emptied at the end.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    }
    expect_unchanged(before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
}

TEST_F(SaveFault, SaveKeepsThePermissionsOfTheFile) {
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Workbook book = Workbook::load(path);
    book.save(path);
    // A save puts a new file in the place of the old one, so the rights have to be carried over to
    // it.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SaveFault, AWorkbookOpenInASpreadsheetProgramIsNotWritten) {
    const std::string before = test::read_bytes(path);
    // Both programs keep a file beside an open workbook, with a name derived from it: LibreOffice
    // .~lock.NAME#, Excel ~$NAME.
    const struct {
        const char* lock;
        const char* program;
    } cases[] = {{".~lock.Orvelin.xlsx#", "LibreOffice"}, {"~$Orvelin.xlsx", "Excel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        const std::filesystem::path lock = dir / c.lock;
        test::write_bytes(lock, ",Ayşe,pc,01.02.2026 10:00,file:///home/ayse;");
        Workbook book = Workbook::load(path);
        book.sheet("ogrenci_listesi").append_row({std::string("Ali")});
        try {
            book.save(path);
            ADD_FAILURE() << "save did not fail";
        } catch (const StoreError& e) {
            const std::string text = e.what();
            EXPECT_EQ(
                text.rfind("Excel dosyası başka bir programda açık (" + std::string(c.program) +
                               "). Dosyayı kapatıp yeniden deneyin.\n" + c.program + " kapalıysa",
                           0),
                0u)
                << text;
            EXPECT_NE(text.find(lock.string()), std::string::npos) << text;
        }
        EXPECT_EQ(test::read_bytes(path), before);
        // A new workbook in its place is refused as well: that program would store over it.
        const std::filesystem::path fresh = dir / "Orvelin.xlsx.new";
        // With the workbook moved aside the path is free, so the lock file alone has to stop
        // extract_template, and nothing may appear at the path.
        std::filesystem::rename(path, fresh);
        EXPECT_THROW(extract_template(path, "1234"), StoreError);
        EXPECT_FALSE(std::filesystem::exists(path));
        // The next round and the final count need the workbook back and the lock gone.
        std::filesystem::rename(fresh, path);
        std::filesystem::remove(lock);
    }
    expect_unchanged(before);
    // The lock file of another workbook in the folder stops nothing.
    test::write_bytes(dir / ".~lock.Baska.xlsx#", "");
    Workbook book = Workbook::load(path);
    book.sheet("ogrenci_listesi").append_row({std::string("Ali")});
    book.save(path);
    EXPECT_NE(test::read_bytes(path), before);
}

}  // namespace
}  // namespace orvelin::store
