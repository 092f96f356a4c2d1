// The audit step as the analysis run calls it: the sheet ogrenci_denetim read back with
// openpyxl, the report file, the console line on failure and what an empty table leaves.

#include "reports/audit_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "common/clock.h"
#include "reports/analysis_run.h"
#include "reports/run_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

using orvelin::testing::FakeWindow;
using testing::Record;

// The sheet order, then ogrenci_denetim: every row as "value:type", its protection, tab colour,
// filter, header font, and whether any other sheet lost its header or protection.
const char* const kReadAudit = R"(
import sys
from openpyxl import load_workbook
wb = load_workbook(sys.argv[1])
print(",".join(wb.sheetnames))
ws = wb["ogrenci_denetim"]
for row in ws.iter_rows():
    print(",".join("%s:%s" % (c.value, type(c.value).__name__) for c in row))
print("protected", ws.protection.sheet, "tab", ws.sheet_properties.tabColor,
      "filter", ws.auto_filter.ref, "bold", ws["A1"].font.b)
print("veriler protected", wb["veriler"].protection.sheet)
)";

// Runs the audit step on a real workbook in the test's working directory, with the clock fixed at
// 15 March 2026. A test writes the records, calls run, then reads the sheet back through Python
// and the page through its PDF text. The fixed date makes March the current month and February the
// one compared with it.
class AuditReport : public testing::WorkdirTest {
  protected:
    void SetUp() override {
        testing::WorkdirTest::SetUp();
        // The step takes no date argument, so the clock is replaced for the whole process.
        // Otherwise the expected differences would depend on the day the tests run.
        set_clock_for_testing([] { return DateTime{2026, 3, 15, 10, 0, 0}; });
    }
    void TearDown() override {
        // The replacement would outlive this fixture, so an empty function takes the fixed date
        // away before later tests.
        set_clock_for_testing({});
        testing::WorkdirTest::TearDown();
    }

    // Loaded on the first call and shared by the tests, since the fonts do not change between
    // them. Being static, the object outlives each reference handed out.
    static const pdf::ReportFonts& fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded;
    }

    // Runs the step and returns what it printed.
    static std::string run(const std::string& hedef = "100",
                           const pdf::ReportFonts& with = fonts()) {
        // A new window for each call keeps one target from leaking into the next run. An empty
        // return value means that no failure was reported.
        FakeWindow w;
        w.hedef = hedef;
        ::testing::internal::CaptureStdout();
        // The step has to report failures by printing, not by throwing: an exception here would
        // skip the end of the capture and leave stdout redirected.
        genel_analiz_raporu_olustur(w, with);
        return ::testing::internal::GetCapturedStdout();
    }
};

// The first line kReadAudit prints. It fixes the place of ogrenci_denetim, right after
// ogrenci_veri, and shows that the other sheets are still there.
const char* const kSheets =
    "ogrenci_listesi,kitaplar_listesi,veriler,ogrenci_veri,ogrenci_denetim,analiz_denetim,"
    "ogrenci_toplam,enler\n";

TEST_F(AuditReport, WritesTheImproversSheetThenThePage) {
    // Ali has two March records and one in February, so 2 - 1 = 1. The student named 1984 has 1 -
    // 0 = 1, Can has 0 - 1 = -1 and is left out, and Ece has no usable date.
    write_workbook({{"K1", "Ali", "01.03.2026"},
                    {"K2", "Ali", "02.03.2026"},
                    {"K3", "Ali", "20.02.2026"},
                    {"K1", "1984", "03.03.2026"},
                    {"K2", "Can", "04.02.2026"},
                    {"K3", "Ece", "undated"}});
    EXPECT_EQ(run(), "");
    // The type after each value matters: the name 1984 must stay text and the difference must be a
    // number. The last line checks that writing the new sheet left the protection of veriler in
    // place.
    EXPECT_EQ(python(kReadAudit), std::string(kSheets) +
                                      "Öğrenci Adı:str,Son 2 Ay Fark:str\n"
                                      "Ali:str,1:int\n"
                                      "1984:str,1:int\n"
                                      "protected False tab None filter None bold True\n"
                                      "veriler protected True\n");
    EXPECT_TRUE(std::filesystem::exists(denetim_raporu_yolu));
}

// The target typed into the window reaches the page's pie title and its remaining wedge.
TEST_F(AuditReport, TheTargetComesFromTheWindow) {
    write_workbook({{"K1", "Ali", "01.03.2026"}, {"K2", "Can", "02.03.2026"}});
    // Two dated records are done, so the remainder is the target less 2 and not below 0: 100
    // leaves 98, 7 leaves 5, 2 and -5 leave 0. The title shows the normalised target, not the
    // typed text.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {" -5 ", "HEDEF DURUMU: -5", "Kalan (0)"},
        {"12.5", "HEDEF DURUMU: 100", "Kalan (98)"},
        {"", "HEDEF DURUMU: 100", "Kalan (98)"},
        {"+007", "HEDEF DURUMU: 7", "Kalan (5)"},
        {"2", "HEDEF DURUMU: 2", "Kalan (0)"}};
    // Each round runs on the same workbook and replaces the sheet and report of the round before,
    // so repeated runs are covered too.
    for (const auto& [hedef, title, kalan] : cases) {
        EXPECT_EQ(run(hedef), "");
        const std::string text = testing::page_text(denetim_raporu_yolu, 1);
        EXPECT_NE(text.find(title), std::string::npos) << hedef << "\n" << text;
        EXPECT_NE(text.find(kalan), std::string::npos) << hedef << "\n" << text;
        EXPECT_NE(text.find("Tamamlanan (2)"), std::string::npos) << hedef;
    }
}

// Records exist but none has a valid date, as February has no 31st. The step still writes both the
// sheet, with its header alone, and the page, unlike the case of no records at all.
TEST_F(AuditReport, UndatedRecordsLeaveOnlyTheHeader) {
    write_workbook({{"K1", "Ali", ""}, {"K2", "Can", "31.02.2026"}});
    EXPECT_EQ(run(), "");
    EXPECT_EQ(python(kReadAudit), std::string(kSheets) +
                                      "Öğrenci Adı:str,Son 2 Ay Fark:str\n"
                                      "protected False tab None filter None bold True\n"
                                      "veriler protected True\n");
    EXPECT_TRUE(std::filesystem::exists(denetim_raporu_yolu));
}

TEST_F(AuditReport, NoRecordsKeepTheFilesOfAnEarlierRun) {
    write_workbook({});
    // Plain text stands in for an older report, so a rewrite of the page would show as changed
    // bytes.
    std::ofstream(denetim_raporu_yolu) << "earlier report";
    const std::string book = file_bytes(store::file_path);
    EXPECT_EQ(run(), "");
    EXPECT_EQ(file_bytes(store::file_path), book);
    EXPECT_EQ(file_bytes(denetim_raporu_yolu), "earlier report");
}

// Finding the prefix at position 0 means nothing was printed before it, and the single newline
// rules out a second message. The optional text checks that the line names the cause.
void expect_one_report_line(const std::string& out, const std::string& mentions = "") {
    EXPECT_EQ(out.rfind("Rapor hatası: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    if (!mentions.empty()) {
        EXPECT_NE(out.find(mentions), std::string::npos) << out;
    }
}

// The sheet is saved before the page is drawn, and a failure of the page does not undo it. The
// improver row must therefore be in the workbook although the report failed.
TEST_F(AuditReport, APageThatCannotBeWrittenKeepsTheNewSheet) {
    write_workbook({{"K1", "Ali", "01.03.2026"}});
    // A folder where the report file belongs cannot be replaced by a file.
    std::filesystem::create_directories(std::string(denetim_raporu_yolu) + "/held");
    expect_one_report_line(run());
    EXPECT_EQ(python(kReadAudit), std::string(kSheets) +
                                      "Öğrenci Adı:str,Son 2 Ay Fark:str\n"
                                      "Ali:str,1:int\n"
                                      "protected False tab None filter None bold True\n"
                                      "veriler protected True\n");
}

TEST_F(AuditReport, AFontThatDidNotLoadKeepsTheNewSheet) {
    write_workbook({{"K1", "Ali", "01.03.2026"}});
    // Only the failure text is set. The step has to pass it on in its error line and still save
    // the sheet, since fonts matter to the page alone.
    pdf::ReportFonts missing;
    missing.failure = "font/arialbd.ttf cannot be read";
    expect_one_report_line(run("100", missing), "font/arialbd.ttf");
    EXPECT_FALSE(std::filesystem::exists(denetim_raporu_yolu));
    EXPECT_NE(python(kReadAudit).find("Ali:str,1:int"), std::string::npos);
}

TEST_F(AuditReport, WorkbookFailuresPrintOneLineAndWriteNothing) {
    write_workbook({{"K1", "Ali", "01.03.2026"}});
    const std::string book = file_bytes(store::file_path);

    // The workbook cannot be saved (held by another program).
    std::string out;
    {
        // The limit holds only inside this block. It has to end before the later cases write their
        // own workbooks.
        testing::FileSizeLimit limit(2000);
        out = run();
    }
    expect_one_report_line(out);
    // Equal bytes show that the failed save left the old workbook whole, not cut off at the limit.
    EXPECT_EQ(file_bytes(store::file_path), book);
    EXPECT_FALSE(std::filesystem::exists(denetim_raporu_yolu));

    // The record sheet lost a column name the report needs.
    for (const auto& [column, name] : {std::pair{2, "okuyanlar"}, std::pair{3, "tarih"}}) {
        // Written anew in each round so that only one heading is wrong at a time. Otherwise the
        // second round would still lack okuyanlar and could fail for that reason.
        write_workbook({{"K1", "Ali", "01.03.2026"}});
        {
            store::Workbook wb = store::Workbook::load(store::file_path);
            // Row 1 holds the headings and columns count from 1, so 2 is okuyanlar and 3 is tarih.
            wb.sheet("veriler").set_cell(1, column, std::string("x"));
            wb.save(store::file_path);
        }
        // Taken after the heading was changed, because this altered file is what the failed run
        // must leave as it is.
        const std::string renamed = file_bytes(store::file_path);
        expect_one_report_line(run(), name);
        EXPECT_EQ(file_bytes(store::file_path), renamed);
        EXPECT_FALSE(std::filesystem::exists(denetim_raporu_yolu));
    }

    // No workbook at all.
    std::filesystem::remove(store::file_path);
    expect_one_report_line(run(), "Orvelin.xlsx");
    // A missing workbook must be reported, not replaced by a new empty one.
    EXPECT_FALSE(std::filesystem::exists(store::file_path));
}

// The analysis run ends with the audit step: sheet and page, before its closing box.
TEST_F(AuditReport, TheAnalysisRunEndsWithIt) {
    write_workbook({{"K1", "Ali", "01.03.2026"}, {"K2", "Ali", "02.03.2026"}}, {"Ali"});
    FakeWindow w;
    w.hedef = "10";
    Settings settings;
    settings.sheet_password = "1234";
    ::testing::internal::CaptureStdout();
    analiz_merkezi_komuta(w, settings);
    // The word is part of the error line "Rapor hatası: ", so its absence shows that the audit
    // step reported no failure.
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("hatası"), std::string::npos);
    EXPECT_TRUE(w.closed);
    EXPECT_NE(testing::page_text(denetim_raporu_yolu, 1).find("HEDEF DURUMU: 10"),
              std::string::npos);
    const store::SheetTable denetim = store::read_sheet_table(store::file_path, "ogrenci_denetim");
    EXPECT_EQ(denetim.columns, (std::vector<std::string>{"Öğrenci Adı", "Son 2 Ay Fark"}));
    // The headings are held in columns, so one record means one improver: Ali with 2 records in
    // March and none in February, a difference of 2.
    ASSERT_EQ(denetim.size(), 1u);
    EXPECT_EQ(store::text_form(denetim.records[0][0]), "Ali");
    EXPECT_EQ(store::text_form(denetim.records[0][1]), "2");
}

}  // namespace
}  // namespace orvelin::reports
