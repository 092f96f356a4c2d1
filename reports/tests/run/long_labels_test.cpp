// A class of 40 with long book titles: the turned names and titles under the bars are cut short
// with "…" so that they stay on the page and out of the panels below; the workbook keeps them
// whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/clock.h"
#include "reports/audit_report.h"
#include "reports/tests/pages/pdf_reader.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

class LongLabels : public testing::WorkdirTest {
  protected:
    void TearDown() override {
        orvelin::set_clock_for_testing({});
        // ORVELIN_KEEP_PAGES=folder keeps the reports for a look at them.
        if (const char* keep = std::getenv("ORVELIN_KEEP_PAGES"))
            std::filesystem::copy(store::ciktilar_dir, keep,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        testing::WorkdirTest::TearDown();
    }
};

// Titles of 60 to 90 characters, each a little different from the others.
std::string long_title(int i) {
    std::string t = "Çok Uzun Bir Kitap Adı " + std::to_string(i) +
                    ": Gökyüzündeki Işıklar ve Denizin Altındaki Şehirler";
    while (t.size() < 60 + static_cast<std::size_t>(i % 4) * 10) t += " Cilt";
    return t;
}

TEST_F(LongLabels, StayOnThePageAndInTheirSlots) {
    orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 3, 20, 10, 0, 0}; });
    std::vector<testing::Record> records;
    std::vector<std::string> students;
    for (int s = 1; s <= 40; ++s) {
        students.push_back("Öğrenci " + std::to_string(s) + (s % 3 == 0 ? " Karadenizlioğlu" : ""));
        // 1 to 5 books each, the latest two months ahead.
        for (int b = 0; b <= s % 5; ++b)
            records.push_back(
                {long_title((s + b) % 9), students.back(),
                 std::to_string(1 + (s + b) % 27) + ".0" + std::to_string(1 + b % 3) + ".2026"});
    }
    write_workbook(records, students);
    orvelin::testing::FakeWindow w;
    run_whole_analysis(w);

    // The audit is a whole 10 × 14 inch page: every word on it, and some of the titles cut.
    const testing::PdfWords audit(denetim_raporu_yolu);
    std::string text;
    for (const testing::Word& word : audit.words(0)) {
        EXPECT_GE(word.x_min, 0) << word.text;
        EXPECT_LE(word.x_max, 720) << word.text;
        EXPECT_GE(word.y_min, 0) << word.text;
        EXPECT_LE(word.y_max, 1008) << word.text;
        text += word.text + " ";
    }
    EXPECT_NE(text.find("…"), std::string::npos) << text;
    EXPECT_EQ(text.find(long_title(0)), std::string::npos) << "a whole title fits no slot";

    // The workbook keeps every title whole.
    const store::SheetTable veriler = store::read_sheet_table(store::file_path, "veriler");
    EXPECT_EQ(store::text_form(veriler.cell(0, 0)), long_title(1));
}

}  // namespace
}  // namespace orvelin::reports
