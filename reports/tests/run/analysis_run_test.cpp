// The analysis run with the scripted window: progress, boxes, the files it leaves, the end.

#include "reports/analysis_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store/workbook.h"
#include "tests/support/fake_window.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

using orvelin::testing::BoxKind;
using orvelin::testing::FakeWindow;

// Expected at the end even when a step has failed. Only a run that is cancelled or left by an
// exception goes without it.
const orvelin::testing::Box kClosing{BoxKind::info, "Başarılı",
                                     "Analiz tamamlandı. Tüm veriler yeşil barın gücüyle işlendi!"};

// The password matters to the first test, which compares the hash stored in the protected sheet.
Settings settings() {
    Settings s;
    s.sheet_password = "1234";
    return s;
}

class AnalysisRun : public testing::WorkdirTest {};

// Deniz is on the student list but has no record. That one gap brings up the question box, keeps
// Deniz out of the totals and still gives a card.
TEST_F(AnalysisRun, RunsTheStepsInOrderAndCloses) {
    write_workbook(
        {{"K1", "Ali", "01.03.2026"}, {"K2", "Can", "02.03.2026"}, {"K3", "Ali", "03.03.2026"}},
        {"Ali", "Can", "Deniz"});
    FakeWindow w;
    w.choices = {0};  // "Devam" on the data check's box
    analiz_merkezi_komuta(w, settings());
    EXPECT_EQ(w.progress, (std::vector<int>{0, 35, 70, 100}));
    ASSERT_EQ(w.boxes.size(), 3u);
    // The boxes are compared by position: the data check's question first, then the ranking's
    // success, then the closing box.
    EXPECT_EQ(w.boxes[0],
              (orvelin::testing::Box{BoxKind::question, "Veri Kontrolü",
                                     "Raporlar yazılmadan önce verilerde şunlar bulundu:\n\n"
                                     "• Hiç kaydı olmayan öğrenci: 'Deniz'\n\n"
                                     "Devam edilirse raporlar bu verilerle yazılır."}));
    EXPECT_EQ(w.boxes[1], (orvelin::testing::Box{BoxKind::info, "Başarılı",
                                                 "Genel rapor ve profesyonel karneler "
                                                 "oluşturuldu!"}));
    EXPECT_EQ(w.boxes[2], kClosing);
    EXPECT_TRUE(w.closed);

    store::SheetTable totals = store::read_sheet_table(store::file_path, "ogrenci_toplam");
    // Two rows for three students: the totals come from the records, and Ali with two stands
    // before Can with one.
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(store::text_form(totals.records[0][0]), "Ali");
    EXPECT_EQ(store::text_form(totals.records[0][1]), "2");
    store::Workbook wb = store::Workbook::load(store::file_path);
    EXPECT_TRUE(wb.sheet("ogrenci_toplam").is_protected());
    // The hash that belongs to the password in settings(); another password there needs another
    // value here.
    EXPECT_EQ(wb.sheet("ogrenci_toplam").password_hash(), "CC3D");
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/enler.pdf"));
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/surec_ve_gelisim.pdf"));
    for (const char* name : {"Ali", "Can", "Deniz"}) {
        EXPECT_TRUE(
            std::filesystem::exists(std::string("Ciktilar/karneler/") + name + "_Karne.pdf"))
            << name;
    }
}

// The run reads the workbook once for all its steps; a read that fails is still reported by
// every step that needed it, each in its own words, and the run goes on to its end.
TEST_F(AnalysisRun, AWorkbookThatCannotBeReadIsReportedByEveryStep) {
    FakeWindow w;  // no workbook at all
    ::testing::internal::CaptureStdout();
    analiz_merkezi_komuta(w, settings());
    const std::string out = ::testing::internal::GetCapturedStdout();
    for (const char* line : {"Excel Hatası: ", "Grafik hatası: ", "Rapor hatası: "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // No question box comes up when there is no data to check. The ranking step reports its
    // failure in a box, the other steps on the console, and the closing box follows all the same.
    ASSERT_EQ(w.boxes.size(), 2u);
    EXPECT_EQ(w.boxes[0].kind, BoxKind::error);
    EXPECT_EQ(w.boxes[0].text.rfind("Analiz hatası: ", 0), 0u) << w.boxes[0].text;
    EXPECT_NE(w.boxes[0].text.find("bulunamadı"), std::string::npos) << w.boxes[0].text;
    EXPECT_EQ(w.boxes[1], kClosing);
    EXPECT_TRUE(w.closed);
}

// The name that cannot be a file name stands second in the list, so Ali's card is written before
// the failure and Can's, after it, is not.
TEST_F(AnalysisRun, AFailingCardStillEndsWithTheClosingBox) {
    write_workbook({{"K1", "Ali", "01.03.2026"}}, {"Ali", "../x", "Can"});
    FakeWindow w;
    w.choices = {0};  // "Devam": two students without a record
    analiz_merkezi_komuta(w, settings());
    EXPECT_EQ(w.progress, (std::vector<int>{0, 35, 70, 100}));
    ASSERT_EQ(w.boxes.size(), 3u);
    EXPECT_EQ(w.boxes[0].kind, BoxKind::question);
    EXPECT_EQ(w.boxes[1].kind, BoxKind::error);
    EXPECT_EQ(w.boxes[1].title, "Hata");
    EXPECT_EQ(w.boxes[1].text.rfind("Analiz hatası: ", 0), 0u) << w.boxes[1].text;
    EXPECT_EQ(w.boxes[2], kClosing);
    EXPECT_TRUE(w.closed);
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/karneler/Ali_Karne.pdf"));
    // This is where "../x" would end up if it were joined to the card folder's path unchecked.
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/x_Karne.pdf"));
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/karneler/Can_Karne.pdf"));
}

TEST_F(AnalysisRun, NoRecordsStillWritesCardsAndCloses) {
    write_workbook({}, {"Ali"});
    // Compared again after the run: without records the workbook must stay the same byte for byte,
    // so no totals sheet may be added.
    const std::string before = file_bytes(store::file_path);
    FakeWindow w;
    w.choices = {0};  // "Devam": Ali has no record
    analiz_merkezi_komuta(w, settings());
    EXPECT_EQ(w.progress, (std::vector<int>{0, 35, 70, 100}));
    // Has to stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(w.boxes.empty());
    EXPECT_EQ(w.boxes.back(), kClosing);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(file_bytes(store::file_path), before);
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/karneler/Ali_Karne.pdf"));
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/enler.pdf"));
}

// Ali has a record, so no question box comes first. The failure belongs to the step after 70: the
// exception passes through the run, 100 is not reached, and the window gets no closing box and
// stays open.
TEST_F(AnalysisRun, AnOutputFolderThatCannotBeMadeEndsTheRun) {
    write_workbook({{"K1", "Ali", "01.03.2026"}}, {"Ali"});
    std::ofstream("Ciktilar/karneler") << "a file where the card folder belongs";
    FakeWindow w;
    EXPECT_THROW(analiz_merkezi_komuta(w, settings()), std::exception);
    EXPECT_EQ(w.progress, (std::vector<int>{0, 35, 70}));
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_FALSE(w.closed);
}

TEST_F(AnalysisRun, AnOutputFolderThatCannotBeMadeForTheChartsEndsTheRun) {
    // The folder has to go before a plain file can take its name. The workbook goes with it, so
    // the first step fails too, but only the charts' folder ends the run, at 35 instead of 70.
    std::filesystem::remove_all("Ciktilar");
    std::ofstream("Ciktilar") << "a file where the output folder belongs";
    FakeWindow w;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(analiz_merkezi_komuta(w, settings()), std::exception);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(w.progress, (std::vector<int>{0, 35}));
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_FALSE(w.closed);
}

// "Vazgeç" on the data check's box ends the command: nothing written, the window stays open.
TEST_F(AnalysisRun, VazgecOnTheDataCheckWritesNothing) {
    // Two things for the data check to find: "ali" differs from the listed "Ali" in its first
    // letter, and 31 February does not exist.
    write_workbook({{"K1", "Ali", "01.03.2026"}, {"K2", "ali", "31.02.2026"}}, {"Ali"});
    const std::string before = file_bytes(store::file_path);
    FakeWindow w;  // no choices: "Vazgeç"
    analiz_merkezi_komuta(w, settings());
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].kind, BoxKind::question);
    EXPECT_EQ(w.boxes[0].title, "Veri Kontrolü");
    EXPECT_EQ(w.choice_buttons[0], (std::vector<std::string>{"Devam", "Vazgeç"}));
    EXPECT_EQ(w.return_buttons,
              std::vector<std::string>{"Vazgeç"});  // Return waves nothing through
    // Not even the 0 has been reported, so the question is asked before the first step begins.
    EXPECT_TRUE(w.progress.empty());
    EXPECT_FALSE(w.closed);
    EXPECT_EQ(file_bytes(store::file_path), before);
    std::vector<std::string> outputs;
    // Lists folders as well as files, so an empty card folder would also fail the check.
    for (const auto& entry : std::filesystem::directory_iterator(store::ciktilar_dir))
        outputs.push_back(entry.path().filename().string());
    EXPECT_EQ(outputs, std::vector<std::string>{"Orvelin.xlsx"});
}

}  // namespace
}  // namespace orvelin::reports
