// First start in an empty folder, and starts where the folder or the workbook exist.

#include "app/startup.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <fstream>

#include "app/tests/app_test_support.h"
#include "store/paths.h"
#include "tests/support/file_bytes.h"

namespace orvelin::app::testing {
namespace {

namespace fs = std::filesystem;

using orvelin::test_support::file_bytes;

using StartUp = WorkingFolderTest;

// The store paths and the literal "Ciktilar/..." paths are relative to the current directory, so
// the test depends on starting in an empty one.
TEST_F(StartUp, FirstStartInAnEmptyFolder) {
    prepare_working_files();
    EXPECT_TRUE(fs::is_directory(store::ciktilar_dir));
    EXPECT_TRUE(fs::is_regular_file(store::file_path));
    EXPECT_GT(fs::file_size(store::file_path), 0u);
    // Preparing the files stops at the folder and the workbook; the karneler subfolder is not made
    // at start-up.
    EXPECT_FALSE(fs::exists("Ciktilar/karneler"));

    MainWindow& w = make_window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvelin v01- Darvun Öğretmen"));
    EXPECT_EQ(w.size(), QSize(700, 680));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));

    EXPECT_EQ(find<QComboBox>("ogrenci_combo")->count(), 0);
    EXPECT_EQ(find<QComboBox>("kitap_combo")->count(), 0);
    EXPECT_EQ(w.ogrenci_text(), "");
    EXPECT_EQ(w.kitap_text(), "");
    EXPECT_EQ(w.veli_mail_text(), "");
    // The same day in two forms: the value holds year, month, day, while the field shows
    // day.month.year, so 05.01.2026 is 5 January.
    EXPECT_EQ(w.picked_date(), (CalendarDate{2026, 1, 5}));
    EXPECT_EQ(find<QLineEdit>("cal")->text(), QStringLiteral("05.01.2026"));
    EXPECT_EQ(w.hedef_text(), "100");
    EXPECT_EQ(w.gmail_text(), "");
    EXPECT_EQ(w.sifre_text(), "");
    EXPECT_EQ(find<QProgressBar>("status_bar")->value(), 0);
    EXPECT_TRUE(log_.boxes.empty());
}

TEST_F(StartUp, ExistingWorkbookIsNeitherTouchedNorRead) {
    fs::create_directories(store::ciktilar_dir);
    // Not even a workbook: start-up must leave it exactly as it is.
    { std::ofstream(store::file_path, std::ios::binary) << "not a zip"; }
    // Taken once the stream above has closed and before start-up runs, so any later write would be
    // start-up's own.
    const auto stamp = fs::last_write_time(store::file_path);

    prepare_working_files();
    make_window();
    EXPECT_EQ(file_bytes(store::file_path), "not a zip");
    // Catches a rewrite with identical bytes, which the content check above cannot see.
    EXPECT_EQ(fs::last_write_time(store::file_path), stamp);
    EXPECT_EQ(find<QComboBox>("ogrenci_combo")->count(), 0);
    EXPECT_TRUE(log_.boxes.empty());
}

// The folder exists but holds no workbook, so start-up has to add one without clearing or
// replacing what is already there.
TEST_F(StartUp, ExistingFolderGetsOnlyTheWorkbook) {
    fs::create_directories(store::ciktilar_dir);
    { std::ofstream("Ciktilar/keep.txt") << "x"; }
    prepare_working_files();
    EXPECT_TRUE(fs::is_regular_file(store::file_path));
    EXPECT_EQ(file_bytes("Ciktilar/keep.txt"), "x");
}

// A plain file takes the folder's name, so the directory cannot be created. The failure must come
// out as console text, not as an exception that ends the start.
TEST_F(StartUp, FolderThatCannotBeMadeIsReportedAndTheWindowStillOpens) {
    { std::ofstream(store::ciktilar_dir) << "a file where the folder should be"; }
    ::testing::internal::CaptureStdout();
    prepare_working_files();
    const std::string console = ::testing::internal::GetCapturedStdout();
    // Only the fixed start of the message is compared; the rest may vary. The captured text is
    // added to a failure because capturing kept it off the console.
    EXPECT_NE(console.find("Excel cikarma hatasi: "), std::string::npos) << console;
    MainWindow& w = make_window();
    EXPECT_EQ(w.hedef_text(), "100");
}

}  // namespace
}  // namespace orvelin::app::testing
