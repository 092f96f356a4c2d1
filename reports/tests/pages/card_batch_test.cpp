// The card batch reads veriler once for the whole class: its cards must be the very bytes that
// one card at a time, each reading the workbook itself, writes at the same clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "reports/card_pages.h"
#include "reports/ranking_report.h"
#include "reports/tests/pages/pages_fixture.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"

namespace orvelin::reports::testing {
namespace {

using orvelin::testing::BoxKind;
using orvelin::testing::FakeWindow;

const std::string ranking_file = "Ciktilar/Genel_Analiz_05_03_2026_0907.pdf";

class CardBatchTest : public PagesTest {
  protected:
    // A class whose records hit every rule of the figures: uneven counts with ties, dates inside,
    // on and outside the twelve months (the clock is 05.03.2026 09:07), unreadable and empty
    // dates, names that differ only in case or a trailing blank, the text "nan", a number and an
    // empty cell in the student column.
    static void write_mixed_class() {
        std::vector<Record> records = {
            {"K1", "Ali", "16.04.2025"},  {"K2", "Ali", "05.03.2025"},
            {"K3", "Ali", "x"},           {"K4", "Ali", "31.03.2026"},
            {"K5", "Ali", "01.04.2026"},  {"K6", "ali", "01.01.2026"},
            {"K7", "Ali ", "1.2.2026"},   {"K8", "Can", "06.03.2025"},
            {"K9", "Can", "28.02.2026"},  {"K10", "Can", "15.07.2025"},
            {"K11", "Can", "15.07.2025"}, {"K12", "nan", "01.03.2026"},
            {"K13", "Şule Çağrı", ""},    {"K14", "Deniz", "10.10.2025"}};
        for (int i = 0; i < 9; ++i) {
            records.push_back(
                {"Kitap " + std::to_string(i), "Deniz",
                 "0" + std::to_string(i + 1) + ".0" + std::to_string(i % 9 + 1) + ".2025"});
        }
        std::vector<std::optional<std::string>> listed = {
            "Ali", "ali", "Ali ", std::nullopt, "Şule Çağrı", "Zeynep", "5", "Deniz", "Can", "Ali"};
        write_workbook(records, listed);
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet veriler = wb.sheet("veriler");
        veriler.append_row({std::string("K20"), 5.0, std::string("01.03.2026")});
        veriler.append_row({std::string("K21"), store::Missing{}, std::string("01.03.2026")});
        wb.save(store::file_path);
    }

    static std::set<std::string> card_files() {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(store::karne_klasoru)) {
            out.insert(e.path().filename().string());
        }
        return out;
    }
};

TEST_F(CardBatchTest, WritesTheBytesThatOneCardAtATimeWrites) {
    write_mixed_class();
    const std::vector<std::string> names = {"Ali",    "ali", "Ali ",  "nan", "Şule Çağrı",
                                            "Zeynep", "5",   "Deniz", "Can"};
    // "ali" differs from "Ali" only in case: on Windows one file, so its card is numbered.
    const std::vector<std::string> files = {
        "Ali_Karne.pdf", "ali_Karne_2.pdf",      "Ali _Karne.pdf",
        "nan_Karne.pdf", "Şule Çağrı_Karne.pdf", "Zeynep_Karne.pdf",
        "5_Karne.pdf",   "Deniz_Karne.pdf",      "Can_Karne.pdf"};
    // With a note of each kind, and without one.
    for (std::string hedef : {"100", " 12 ", "0", "-3", "", "abc"}) {
        SCOPED_TRACE("hedef \"" + hedef + "\"");
        std::filesystem::remove_all(store::karne_klasoru);
        FakeWindow w;
        w.hedef = hedef;
        analizi_baslat_pdf(w, fonts());
        ASSERT_EQ(w.boxes.size(), 1u);
        ASSERT_EQ(w.boxes[0].kind, BoxKind::info) << w.boxes[0].text;
        EXPECT_EQ(card_files(), std::set<std::string>(files.begin(), files.end()));

        std::filesystem::create_directories("tek");
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const std::string one = "tek/" + std::to_string(i) + ".pdf";
            bireysel_karne_olustur(names[i], one, hedef, fonts().set);
            const std::string batch =
                file_bytes(std::string(store::karne_klasoru) + "/" + files[i]);
            ASSERT_FALSE(batch.empty());
            EXPECT_TRUE(batch == file_bytes(one));
        }
    }
}

// Only the cards need the date column: the ranking is written first, and the batch fails at
// its first card as a card reading the workbook itself would.
TEST_F(CardBatchTest, AVerilerWithoutDatesFailsAtTheFirstCardAfterTheRanking) {
    struct Case {
        std::vector<std::optional<std::string>> listed;
        BoxKind box;
    };
    for (const Case& c : {Case{{"Ali", "Can"}, BoxKind::error}, Case{{}, BoxKind::info}}) {
        SCOPED_TRACE(c.listed.size());
        std::filesystem::remove_all(store::ciktilar_dir);
        std::filesystem::create_directory(store::ciktilar_dir);
        write_workbook({{"K1", "Ali", "01.03.2026"}, {"K2", "Can", "01.03.2026"}}, c.listed);
        {
            store::Workbook wb = store::Workbook::load(store::file_path);
            wb.sheet("veriler").set_cell(1, 3, std::string("gun"));
            wb.save(store::file_path);
        }
        FakeWindow w;
        analizi_baslat_pdf(w, fonts());
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].kind, c.box);
        if (c.box == BoxKind::error) {
            EXPECT_EQ(w.boxes[0].title, "Hata");
            EXPECT_EQ(w.boxes[0].text.rfind("Analiz hatası: ", 0), 0u);
            EXPECT_NE(w.boxes[0].text.find("tarih"), std::string::npos) << w.boxes[0].text;
        }
        EXPECT_TRUE(std::filesystem::exists(ranking_file));
        EXPECT_TRUE(card_files().empty());
    }
}

}  // namespace
}  // namespace orvelin::reports::testing
