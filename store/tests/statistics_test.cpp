/*
 * Checks the counting, ranking, selecting, number writing and date reading of the statistics.
 * Cells are counted into a Tally, a list of values with their counts, and the ranks, selections
 * and average work on that list. The tests flatten a tally into pairs of text and count, so its
 * order is compared along with its numbers, or build one by hand where only the later steps
 * matter. Number forms and dates are checked against tables of input and expected result.
 */
#include "store/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/store_error.h"

namespace orvelin::store {
namespace {

Cell t(const char* s) { return Cell{std::string(s)}; }

// The text form hides the kind of a value: the number 9 and the text "9" both come out as "9", so
// a test about kinds has to look at the tally itself.
std::vector<std::pair<std::string, int>> entries(const Tally& tally) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : tally) out.emplace_back(text_form(e.value), e.count);
    return out;
}

using Entries = std::vector<std::pair<std::string, int>>;

// Keeps the order given and does not sort, so callers list the entries highest count first, as
// tally() returns them.
Tally counts(const Entries& list) {
    Tally out;
    for (const auto& [name, count] : list) out.push_back({Cell{name}, count});
    return out;
}

TEST(Tally, CountsSkipMissingAndKeepFirstAppearanceOnTies) {
    const std::vector<Cell> students = {t("Ali"),  t("Can"), t("Ali"),
                                        Missing{}, t("Can"), t("Ali")};
    const Tally result = tally(students);
    EXPECT_EQ(entries(result), (Entries{{"Ali", 3}, {"Can", 2}}));
    // Five counted cells over two students, (3 + 2) / 2 = 2.5; the missing cell adds to neither
    // number.
    EXPECT_EQ(class_average(result), 2.5);

    // "a" and "c" tie at 2 and "a" appears first; "b" opens the list but has the lower count.
    EXPECT_EQ(entries(tally({t("b"), t("a"), t("c"), t("a"), t("c")})),
              (Entries{{"a", 2}, {"c", 2}, {"b", 1}}));
    // "nan" text is its own value; a missing cell is not counted at all.
    EXPECT_EQ(entries(tally({t("nan"), Missing{}, t("Ali "), t("Ali")})),
              (Entries{{"nan", 1}, {"Ali ", 1}, {"Ali", 1}}));
    EXPECT_TRUE(tally({Missing{}, Missing{}}).empty());
}

TEST(Tally, NumbersByValueAndKindsApart) {
    // -0.0 equals 0.0, so the two share one entry, written "0" without a sign.
    const Tally result = tally({Cell{9.0}, Cell{9.0}, Cell{-0.0}, Cell{0.0}, t("9")});
    EXPECT_EQ(entries(result), (Entries{{"9", 2}, {"0", 2}, {"9", 1}}));
    EXPECT_TRUE(std::holds_alternative<std::string>(result[2].value));
}

TEST(Tally, OfATableColumnCountsAsTheCopiedColumnAndRefusesAMissingColumn) {
    SheetTable table;
    table.sheet_name = "veriler";
    table.columns = {"kitap", "ogrenci", "tarih"};
    table.records = {{t("K1"), t("Ali"), Missing{}},
                     {t("K2"), Cell{7.0}, Missing{}},
                     {t("K3"), t("Can"), Missing{}},
                     {t("K4"), Missing{}, Missing{}},
                     {t("K5"), t("Can"), Missing{}}};
    EXPECT_EQ(entries(tally(table, 1)), entries(tally(table.column_at(1))));
    EXPECT_EQ(entries(tally(table, 1)), (Entries{{"Can", 2}, {"Ali", 1}, {"7", 1}}));
    // The table has columns 0 to 2, so 3 is the first position past the end.
    EXPECT_THROW(tally(table, 3), StoreError);
}

TEST(Tally, ByKeyInCodePointOrder) {
    // Capitals come before small letters, and Ç (U+00C7) lies after all of ASCII, so "Çağla"
    // follows "can".
    EXPECT_EQ(entries(tally_by_key({t("Zeynep"), t("Ahmet"), t("Çağla"), t("can"), t("Can")})),
              (Entries{{"Ahmet", 1}, {"Can", 1}, {"Zeynep", 1}, {"can", 1}, {"Çağla", 1}}));
    // İ is U+0130 and ı U+0131.
    EXPECT_EQ(entries(tally_by_key({t("Ali Veli"), t("Ali"), t("Ali"), t("İ"), t("ı")})),
              (Entries{{"Ali", 2}, {"Ali Veli", 1}, {"İ", 1}, {"ı", 1}}));
    // Month numbers by value; a mixed column puts numbers, then date-times, then texts.
    EXPECT_EQ(entries(tally_by_key({Cell{10.0}, Cell{9.0}, Cell{12.0}, Cell{9.0}})),
              (Entries{{"9", 2}, {"10", 1}, {"12", 1}}));
    EXPECT_EQ(entries(tally_by_key({t("1"), Cell{DateTime{2025, 9, 1}}, Cell{2.0}})),
              (Entries{{"2", 1}, {"2025-09-01 00:00:00", 1}, {"1", 1}}));
}

TEST(Ranks, CompetitionAndDense) {
    // B and C tie at 5. The competition rank is one more than the number of entries with a higher
    // count, so D gets 1 + 3 = 4; the dense rank counts each different higher count once, so D
    // gets 1 + 2 = 3.
    const Tally result = counts({{"A", 7}, {"B", 5}, {"C", 5}, {"D", 3}});
    const struct {
        const char* name;
        int competition, dense;
    } cases[] = {{"A", 1, 1}, {"B", 2, 2}, {"C", 2, 2}, {"D", 4, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(competition_rank(result, c.name), c.competition) << c.name;
        // The names run from A to D in tally order, so the letter gives the index. dense_rank
        // takes a count where competition_rank takes a name.
        const int count = result[static_cast<std::size_t>(c.name[0] - 'A')].count;
        EXPECT_EQ(dense_rank(result, count), c.dense) << c.name;
    }
    // Rank 0 means the name is not in the tally, since real ranks start at 1. Names must match
    // exactly: "A " with a trailing space is not "A".
    EXPECT_EQ(competition_rank(result, "E"), 0);
    EXPECT_EQ(competition_rank(result, "A "), 0);
    EXPECT_EQ(competition_rank(Tally{}, "A"), 0);
    EXPECT_EQ(competition_rank(tally({Missing{}}), "nan"), 0);
}

TEST(Selections, FirstLastAndSmallest) {
    const Tally result = counts({{"A", 4}, {"C", 2}, {"B", 1}, {"D", 1}});
    EXPECT_EQ(entries(first_n(result, 2)), (Entries{{"A", 4}, {"C", 2}}));
    EXPECT_EQ(entries(last_n(result, 2)), (Entries{{"B", 1}, {"D", 1}}));
    EXPECT_EQ(entries(smallest_n(result, 2)), (Entries{{"B", 1}, {"D", 1}}));
    // Asking for more than there is gives all entries, lowest count first, with the tied B and D
    // still in tally order.
    EXPECT_EQ(entries(smallest_n(result, 9)), (Entries{{"B", 1}, {"D", 1}, {"C", 2}, {"A", 4}}));
    EXPECT_EQ(first_n(result, 9).size(), 4u);
    EXPECT_EQ(last_n(result, 9).size(), 4u);
    EXPECT_TRUE(first_n(Tally{}, 3).empty());
    EXPECT_TRUE(last_n(result, 0).empty());
}

TEST(NumberForms, CorrectlyRoundedTiesToEven) {
    // Rounding goes by the exact stored double. 2.25 and 2.75 are true ties and go to the even
    // digit, 2.2 and 2.8; 1.15 is stored just below its tie and gives 1.1, 0.05 just above and
    // gives 0.1. A negative that rounds to zero loses its sign.
    const struct {
        std::optional<double> value;
        const char* one;
    } one_cases[] = {
        {2.25, "2.2"},
        {2.75, "2.8"},
        {2.0, "2.0"},
        {1.15, "1.1"},
        {0.05, "0.1"},
        {2.5, "2.5"},
        {-0.04, "0.0"},
        {-0.06, "-0.1"},
        {1e6, "1000000.0"},
        {std::nullopt, "nan"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : one_cases) EXPECT_EQ(one_decimal(c.value), c.one);

    // 12.5 and 13.5 are exact ties and go to the even neighbours 12 and 14; by the same rule 0.5
    // gives 0 and -1.5 gives -2.
    const struct {
        double value;
        const char* whole;
    } whole_cases[] = {
        {12.5, "12"}, {13.5, "14"}, {100.0 / 3, "33"}, {0.5, "0"},
        {-0.4, "0"},  {2.0, "2"},   {-1.5, "-2"},      {std::nan(""), "nan"},
    };
    for (const auto& c : whole_cases) EXPECT_EQ(whole_number(c.value), c.whole) << c.value;

    // Empty tally: no average, written "nan".
    EXPECT_EQ(one_decimal(class_average(Tally{})), "nan");
}

TEST(RecordDate, ReadsDayFirstRealDatesOnly) {
    const DateTime sept5{2025, 9, 5, 0, 0, 0};
    // A text needs a day and a month of one or two digits and a year of four, parted by dots with
    // nothing around them, and the day must exist: 29.02 passes in 2024 but not in 2025. A
    // date-time cell keeps its time of day, while a plain number is not taken as a date.
    const struct {
        Cell cell;
        std::optional<DateTime> date;
    } cases[] = {
        {t("05.09.2025"), sept5},
        {t("5.9.2025"), sept5},
        {t("29.02.2024"), DateTime{2024, 2, 29}},
        {Cell{DateTime{2025, 9, 5, 14, 30, 0}}, DateTime{2025, 9, 5, 14, 30, 0}},
        {t("31.02.2025"), std::nullopt},
        {t("29.02.2025"), std::nullopt},
        {t("00.01.2025"), std::nullopt},
        {t("01.13.2025"), std::nullopt},
        {t("01.01.0000"), std::nullopt},
        {t("05.09.25"), std::nullopt},
        {t("005.09.2025"), std::nullopt},
        {t("05.09.20255"), std::nullopt},
        {t(" 05.09.2025"), std::nullopt},
        {t("05.09.2025 "), std::nullopt},
        {t("05/09/2025"), std::nullopt},
        {t("2025-09-05"), std::nullopt},
        {t("+5.9.2025"), std::nullopt},
        {t("5..2025"), std::nullopt},
        {t(".."), std::nullopt},
        {t(""), std::nullopt},
        {t("nan"), std::nullopt},
        {Cell{45900.0}, std::nullopt},
        {Cell{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_record_date(c.cell), c.date) << text_form(c.cell);
}

}  // namespace
}  // namespace orvelin::store
