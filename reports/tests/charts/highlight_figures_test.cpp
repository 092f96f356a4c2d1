// The figures behind the highlight charts, from record tables built in memory.

#include "reports/highlight_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/statistics.h"

namespace orvelin::reports {
namespace {

// One row of the veriler sheet. The fields are cells rather than strings, so a row can also hold
// store::Missing, as the "undated" case needs.
struct Rec {
    store::Cell kitap, ogrenci, tarih;
};

// The cells of a record are pushed in the order of `columns`, and the two must stay in step
// because the figures are found by header name.
store::SheetTable veriler(const std::vector<Rec>& recs) {
    store::SheetTable t;
    t.sheet_name = "veriler";
    t.columns = {"kitaplar", "okuyanlar", "tarih"};
    for (const Rec& r : recs) t.records.push_back({r.kitap, r.ogrenci, r.tarih});
    return t;
}

// `n` records of `ogrenci` reading `kitap` on `tarih`.
void add(std::vector<Rec>& recs, int n, const std::string& ogrenci,
         const std::string& tarih = "10.03.2026", const std::string& kitap = "K") {
    // The cells made here always hold text: an empty `tarih` is an empty string, not
    // store::Missing. Rows with missing cells are pushed as a Rec directly.
    for (int i = 0; i < n; ++i) recs.push_back({kitap, ogrenci, tarih});
}

// `ogrenciler` pairs with `ogr_sayilari` by index, and `aylar` with `ay_sayilari`. `name` becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct Case {
    const char* name;
    std::vector<Rec> recs;
    std::vector<std::string> ogrenciler;
    std::vector<double> ogr_sayilari;
    // Kept as text, since a NaN average never equals itself as a number but does compare as "nan".
    std::string ortalama;
    std::vector<std::string> aylar;
    std::vector<double> ay_sayilari;
};

std::vector<Case> cases() {
    std::vector<Case> c;
    {
        std::vector<Rec> r;
        add(r, 4, "Ali");
        add(r, 2, "Can");
        add(r, 1, "Ece");
        // Seven records over three students give 7 / 3 = 2.33, shown as "2.3"; all carry the
        // default March date.
        c.push_back({"four_two_one", r, {"Ali", "Can", "Ece"}, {4, 2, 1}, "2.3", {"Mart"}, {7}});
    }
    {
        // 9 / 4 = 2.25 exactly: the half goes to the even digit.
        std::vector<Rec> r;
        add(r, 3, "A");
        add(r, 2, "B");
        add(r, 2, "C");
        add(r, 2, "D");
        c.push_back({"exact_half", r, {"A", "B", "C", "D"}, {3, 2, 2, 2}, "2.2", {"Mart"}, {9}});
    }
    {
        // Seven students: five drawn, the average over all seven (1+..+7)/7 = 4.
        std::vector<Rec> r;
        // Students are added with rising counts, so the falling order expected below cannot come
        // from the input order. An average over the five drawn would be 25 / 5 = 5.0.
        for (int i = 1; i <= 7; ++i) add(r, i, "S" + std::to_string(i));
        c.push_back({"seven_students",
                     r,
                     {"S7", "S6", "S5", "S4", "S3"},
                     {7, 6, 5, 4, 3},
                     "4.0",
                     {"Mart"},
                     {28}});
    }
    {
        // Months that occur only, in month order; the years of one month pooled.
        std::vector<Rec> r;
        add(r, 1, "A", "20.09.2025");
        // Day and month without leading zeros still count as a date.
        add(r, 2, "A", "3.1.2026");
        add(r, 1, "B", "31.03.2025");
        add(r, 1, "B", "01.03.2026");
        // A has 1 + 2 records and B has 1 + 1, so the average is 5 / 2. March pools 2025 and 2026,
        // and September comes last though it was added first.
        c.push_back({"months", r, {"A", "B"}, {3, 2}, "2.5", {"Ocak", "Mart", "Eylül"}, {2, 2, 1}});
    }
    {
        // Undated records count nowhere; a dated record without a student counts in the months
        // only.
        std::vector<Rec> r;
        // The right shape for a date, but no such day exists.
        add(r, 5, "Ali", "31.02.2026");
        add(r, 5, "Ali", "bozuk");
        add(r, 1, "Ali", "");
        add(r, 1, "Can", "15.12.2025");
        r.push_back({std::string("K"), store::Missing{}, std::string("16.12.2025")});
        r.push_back({store::Missing{}, store::Missing{}, store::Missing{}});
        // December counts Can's record and the one without a student, while the average stays 1 /
        // 1.
        c.push_back({"undated", r, {"Can"}, {1}, "1.0", {"Aralık"}, {2}});
    }
    {
        std::vector<Rec> r;
        add(r, 3, "Ali", "");
        add(r, 1, "Can", "2026-03-01");
        // With no dated student the average is expected to be NaN, not zero or an exception.
        c.push_back({"none_dated", r, {}, {}, "nan", {}, {}});
    }
    return c;
}

class HighlightFiguresCases : public ::testing::TestWithParam<Case> {};

TEST_P(HighlightFiguresCases, TopFiveAverageAndMonths) {
    const Case& c = GetParam();
    const HighlightFigures f = highlight_figures(veriler(c.recs));
    EXPECT_EQ(f.ogr_counts.labels, c.ogrenciler);
    EXPECT_EQ(f.ogr_counts.counts, c.ogr_sayilari);
    EXPECT_EQ(store::one_decimal(f.sinif_ort), c.ortalama);
    EXPECT_EQ(f.aylik_sayim.labels, c.aylar);
    EXPECT_EQ(f.aylik_sayim.counts, c.ay_sayilari);
}

INSTANTIATE_TEST_SUITE_P(Records, HighlightFiguresCases, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HighlightFigures, BooksAreTheFirstFiveOfTheirTallyOverDatedRecords) {
    std::vector<Rec> r;
    add(r, 1, "A", "01.01.2026", "Kitap 1");
    add(r, 3, "A", "01.01.2026", "Kitap 2");
    add(r, 9, "A", "yok", "Kitap 3");  // undated: not a popular book
    // Five books tie at two records for the four places left after "Kitap 2", so "Kitap 8" is cut.
    for (int i = 4; i <= 8; ++i) add(r, 2, "A", "01.01.2026", "Kitap " + std::to_string(i));
    const HighlightFigures f = highlight_figures(veriler(r));
    EXPECT_EQ(f.k_counts.labels,
              (std::vector<std::string>{"Kitap 2", "Kitap 4", "Kitap 5", "Kitap 6", "Kitap 7"}));
    EXPECT_EQ(f.k_counts.counts, (std::vector<double>{3, 2, 2, 2, 2}));
}

TEST(HighlightFigures, ColumnsAreFoundByHeaderAndAMissingOneIsNamed) {
    store::SheetTable t =
        veriler({{std::string("01.05.2026"), std::string("Kitap"), std::string("Ali")}});
    // The row above already holds date, book and student in this order; only the headers are
    // changed to match it.
    t.columns = {"tarih", "kitaplar", "okuyanlar"};  // the columns in another order
    const HighlightFigures f = highlight_figures(t);
    EXPECT_EQ(f.ogr_counts.labels, std::vector<std::string>{"Ali"});
    EXPECT_EQ(f.k_counts.labels, std::vector<std::string>{"Kitap"});
    EXPECT_EQ(f.aylik_sayim.labels, std::vector<std::string>{"Mayıs"});

    t.columns = {"kitaplar", "ogrenci", "tarih"};
    try {
        highlight_figures(t);
        // FAIL returns from the test and by default throws nothing, so the handler below does not
        // take it for the expected error.
        FAIL() << "no error for a missing header";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("okuyanlar"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace orvelin::reports
