// The card figures read from the workbook on disk and the clock.

#include <gtest/gtest.h>

#include "common/clock.h"
#include "reports/card_figures.h"
#include "store/store_error.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

class CardFiguresFromFile : public testing::WorkdirTest {
  protected:
    // Clears the fixed clock before the base class cleans up, so that a date set in one test does
    // not carry over into the next.
    void TearDown() override {
        set_clock_for_testing({});
        WorkdirTest::TearDown();
    }
};

TEST_F(CardFiguresFromFile, ReadsVerilerAndTheClock) {
    // Ali's record dated "x" still counts in the score of 3. Four records among two students
    // average 2.0, and the target 4 gives 2 each, which Ali passes by 1. The record of 15.04.2025
    // is taken at midnight, before the window opens at 10:00 that day, so April holds just the one
    // of the 16th.
    write_workbook({{"K1", "Ali", "16.04.2025"},
                    {"K2", "Can", "01.03.2026"},
                    {"K3", "Ali", "15.04.2025"},
                    {"K4", "Ali", "x"}},
                   {"Ali", "Can"});
    set_clock_for_testing([] { return DateTime{2026, 3, 15, 10, 0, 0}; });
    KarneVerileri k = karne_verilerini_hesapla("Ali", " 4 ");
    EXPECT_EQ(k.senin_skor, 3);
    EXPECT_EQ(k.sira, 1);
    EXPECT_EQ(k.toplam_ogr_sayisi, 2);
    EXPECT_EQ(k.ortalama_tablo_metni(), "2.0");
    EXPECT_EQ(k.son_bir_yil, (store::DateTime{2025, 4, 15, 10, 0, 0}));
    EXPECT_EQ(k.aylik_veriler[0], 1);
    EXPECT_EQ(k.yorum,
              "Hedefini 1 kitapla aşarak harika bir başarıya imza attın. Gerçek bir "
              "kitap kurduyuz!");
}

TEST_F(CardFiguresFromFile, FailuresPassToTheCaller) {
    EXPECT_THROW(karne_verilerini_hesapla("Ali", "100"), store::StoreError);  // no workbook
    write_workbook({{"K1", "Ali", "01.03.2026"}});
    {
        store::Workbook wb = store::Workbook::load(store::file_path);
        // Renames the third header cell and leaves the date below it in place.
        wb.sheet("veriler").set_cell(1, 3, std::string("gun"));
        wb.save(store::file_path);
    }
    // Caught by hand because the message must also name the missing column.
    try {
        karne_verilerini_hesapla("Ali", "100");
        ADD_FAILURE() << "a veriler sheet without tarih gave figures";
    } catch (const store::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("tarih"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace orvelin::reports
