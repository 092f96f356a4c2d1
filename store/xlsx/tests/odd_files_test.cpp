// Odd things in the workbook's place: a named pipe is refused at once by every reader and by
// the save, a read-only workbook is not replaced, and a linked workbook is edited through the
// link.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

TEST(OddFiles, ANamedPipeIsRefusedWithoutBlocking) {
    TempDir dir;
    const fs::path path = dir / "Orvelin.xlsx";
    test::write_bytes(dir / "good.xlsx", build_template("1234"));
    Workbook book = Workbook::load(dir / "good.xlsx");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Each of these would wait forever for a writer if it opened the pipe as a file.
    for (const std::string& text :
         {failure_of([&] { read_sheet_table(path, "veriler"); }),
          failure_of([&] { Workbook::load(path); }), failure_of([&] { book.save(path); })})
        EXPECT_NE(text.find("düzenli bir dosya değil"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST(OddFiles, AReadOnlyWorkbookIsNotReplaced) {
    TempDir dir;
    const fs::path path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Workbook book = Workbook::load(path);
    book.sheet("ogrenci_listesi").append_row({std::string("Ali")});
    const std::string text = failure_of([&] { book.save(path); });
    EXPECT_NE(text.find("salt okunur"), std::string::npos) << text;
    EXPECT_EQ(test::read_bytes(path), build_template("1234"));
}

TEST(OddFiles, ALinkedWorkbookIsEditedThroughTheLink) {
    TempDir dir;
    fs::create_directories(dir / "Ciktilar");
    fs::create_directories(dir / "yedek");
    test::write_bytes(dir / "yedek" / "Orvelin.xlsx", build_template("1234"));
    const fs::path link = dir / "Ciktilar" / "Orvelin.xlsx";
    fs::create_symlink("../yedek/Orvelin.xlsx", link);
    for (const char* name : {"Ali", "Can"}) {
        Workbook book = Workbook::load(link);
        book.sheet("ogrenci_listesi").append_row({std::string(name)});
        book.save(link);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_sheet_table(dir / "yedek" / "Orvelin.xlsx", "ogrenci_listesi").size(), 2u);
}

}  // namespace
}  // namespace orvelin::store
