// Rows without a value in any named column are neither students nor records: one stray value
// far down the student list must not make a card for every row above it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "reports/tests/pages/pdf_reader.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

namespace fs = std::filesystem;

class BlankRows : public testing::WorkdirTest {};

TEST_F(BlankRows, TheCardBatchAndTheRankingSkipThem) {
    write_workbook({{"Momo", "Ali", "01.03.2026"}, {"Heidi", "Can", "02.03.2026"}}, {"Ali", "Can"});
    {
        store::Workbook wb = store::Workbook::load(store::file_path);
        // A note in a column without a name far below the list, and one beside the log.
        wb.sheet("ogrenci_listesi").set_cell(1048576, 5, std::string("not"));
        wb.sheet("ogrenci_listesi").set_cell(40, 4, std::string("not"));
        wb.sheet("veriler").set_protection(false);
        wb.sheet("veriler").set_cell(30, 6, std::string("not"));
        wb.save(store::file_path);
    }
    orvelin::testing::FakeWindow w;
    run_whole_analysis(w);

    std::vector<std::string> cards;
    for (const auto& entry : fs::directory_iterator(store::karne_klasoru))
        cards.push_back(entry.path().filename().string());
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ(cards, (std::vector<std::string>{"Ali_Karne.pdf", "Can_Karne.pdf"}));

    // No report names a student "nan"; the ranking lists the two who read.
    const std::regex nan_word("\\bnan\\b");
    for (const auto& entry : fs::recursive_directory_iterator(store::ciktilar_dir)) {
        if (entry.path().extension() != ".pdf") continue;
        const auto text = testing::run_command("pdftotext '" + entry.path().string() + "' -");
        EXPECT_FALSE(std::regex_search(text.output, nan_word)) << entry.path() << text.output;
        const std::string name = entry.path().filename().string();
        if (name.rfind("Genel_Analiz_", 0) == 0 && name != "Genel_Analiz_Raporu.pdf") {
            EXPECT_NE(text.output.find("Ali"), std::string::npos) << text.output;
        }
    }
    // The totals count the two records only.
    const store::SheetTable totals = store::read_sheet_table(store::file_path, "ogrenci_toplam");
    EXPECT_EQ(totals.size(), 2u);
}

}  // namespace
}  // namespace orvelin::reports
