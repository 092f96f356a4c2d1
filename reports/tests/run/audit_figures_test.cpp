// The audit report's figures from a records table: improvers, target, least-read books,
// class average and the students below it.

#include "reports/audit_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/store_error.h"

namespace orvelin::reports {
namespace {

using store::Cell;
using store::DateTime;
using store::SheetTable;

// Checks compute_improvers, parse_class_target and compute_audit_summary against small tables
// built in memory, so no workbook file is needed. A test collects records with add, turns them
// into a SheetTable with veriler and hands that to the function under test. The resulting tallies
// pass through entries, which keeps their order, so an expectation fixes the ranking as well as
// the counts. The improvers tests pass the current date in, while the summary takes no date and
// counts dated records of whatever month.
const DateTime kMarch{2026, 3, 15, 10, 0, 0};

// Fields stand in the order of the columns set in veriler. They are cells rather than strings so
// that a test can leave one empty with Cell{}.
struct Rec {
    Cell kitap, ogrenci, tarih;
};

// The values of each record must follow the order of the column names, since both are filled by
// position here. The date column is looked up by its exact name, as NoRecordsOrNoDateColumn shows.
SheetTable veriler(const std::vector<Rec>& recs) {
    SheetTable t;
    t.sheet_name = "veriler";
    t.columns = {"kitaplar", "okuyanlar", "tarih"};
    for (const Rec& r : recs) t.records.push_back({r.kitap, r.ogrenci, r.tarih});
    return t;
}

// `times` records of `name` on `date`.
void add(std::vector<Rec>& recs, const std::string& name, int times, const std::string& date,
         const std::string& book = "Kitap") {
    // The records added are identical, and each still counts: three calls' worth of the same book,
    // student and day make 3, not 1.
    for (int i = 0; i < times; ++i) recs.push_back({book, name, date});
}

// Turns cells into text so a tally can be compared with plain literals. The order is kept, so a
// wrong order of ties fails too.
std::vector<std::pair<std::string, int>> entries(const store::Tally& t) {
    std::vector<std::pair<std::string, int>> out;
    for (const store::TallyEntry& e : t) out.emplace_back(store::text_form(e.value), e.count);
    return out;
}

using Entries = std::vector<std::pair<std::string, int>>;

// An improver's figure is this month's count less the previous month's, kept only when positive:
// Ali 3 - 1 = 2, Can 2 - 0 = 2, Ece 1 - 0 = 1, while Berk gets 0 - 2 = -2.
TEST(AuditImprovers, ThisMonthAgainstTheMonthBefore) {
    std::vector<Rec> r;
    add(r, "Ali", 3, "02.03.2026");
    add(r, "Ali", 1, "20.02.2026");
    add(r, "Berk", 2, "10.02.2026");  // only last month: negative, left out
    add(r, "Can", 2, "5.3.2026");     // only this month: listed with its count
    add(r, "Deniz", 1, "01.03.2026");
    add(r, "Deniz", 1, "01.02.2026");  // same in both months: left out
    // The 31st lies after the 15th given as the current day and still counts, so whole calendar
    // months are compared, not the days up to now.
    add(r, "Ece", 1, "31.03.2026");
    add(r, "Fatma", 4, "01.03.2025");  // March of last year is not this month
    add(r, "Gül", 4, "31.02.2026");    // no such date: not a dated record
    add(r, "Gül", 2, "");
    r.push_back({std::string("K"), Cell{}, std::string("03.03.2026")});  // no student
    EXPECT_EQ(entries(compute_improvers(veriler(r), kMarch)),
              (Entries{{"Ali", 2}, {"Can", 2}, {"Ece", 1}}));
}

// The month before January needs the year to step back as well. Ali has 2 - 1 = 1, Can 1 - 0 = 1
// and Deniz 1 - 2 = -1, which drops out.
TEST(AuditImprovers, JanuaryComparesWithDecemberOfTheYearBefore) {
    std::vector<Rec> r;
    add(r, "Ali", 2, "05.01.2026");
    add(r, "Ali", 1, "20.12.2025");
    add(r, "Can", 1, "05.01.2026");
    add(r, "Can", 3, "20.12.2026");  // December of this year is not the month before
    add(r, "Deniz", 2, "20.12.2025");
    add(r, "Deniz", 1, "20.01.2026");
    EXPECT_EQ(entries(compute_improvers(veriler(r), {2026, 1, 10})),
              (Entries{{"Ali", 1}, {"Can", 1}}));
}

TEST(AuditImprovers, OnlyTheFiveLargestDifferences) {
    std::vector<Rec> r;
    // Listed out of order so that the result has to be sorted. With no February records each
    // difference equals the count, and C with 2 and A with 1 fall past the fifth place.
    const std::vector<std::pair<std::string, int>> seven = {{"A", 1}, {"B", 7}, {"C", 2}, {"D", 6},
                                                            {"E", 3}, {"F", 5}, {"G", 4}};
    for (const auto& [name, n] : seven) add(r, name, n, "03.03.2026");
    EXPECT_EQ(entries(compute_improvers(veriler(r), kMarch)),
              (Entries{{"B", 7}, {"D", 6}, {"F", 5}, {"G", 4}, {"E", 3}}));
}

TEST(AuditImprovers, NoRecordsOrNoDateColumn) {
    // An empty table that has its columns is valid input and gives an empty tally, unlike the
    // missing column below, which throws.
    EXPECT_TRUE(compute_improvers(veriler({}), kMarch).empty());
    SheetTable t = veriler({{std::string("K"), std::string("Ali"), std::string("01.03.2026")}});
    // Only the capital letter differs, so this fixes that column names match by case.
    t.columns[2] = "Tarih";
    EXPECT_THROW(compute_improvers(t, kMarch), store::StoreError);
}

// Blanks around the number, a sign and leading zeros are accepted and normalised away, so "+7" and
// "007" both give "7". Other text, fractions, exponents and inner blanks fall back to 100. The
// 30-digit case requires the target to keep its digits beyond the range of a built-in integer.
TEST(AuditTarget, WholeNumbersOrAHundred) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"100", "100"},   {" 42\t", "42"},
        {"+7", "7"},      {"-5", "-5"},
        {"007", "7"},     {"-0", "0"},
        {"0", "0"},       {"", "100"},
        {"   ", "100"},   {"abc", "100"},
        {"12.5", "100"},  {"1e3", "100"},
        {"1 000", "100"}, {"+", "100"},
        {"--3", "100"},   {"123456789012345678901234567890", "123456789012345678901234567890"}};
    for (const auto& [typed, text] : cases) {
        EXPECT_EQ(parse_class_target(typed).text, text) << "'" << typed << "'";
    }
}

// The remainder is the target less the 3 dated records, and stops at 0: 10 gives 7, while 2 and -5
// give 0. The unreadable "x" counts as 100 and leaves 97.
TEST(AuditSummaryTest, CompletedAndRemaining) {
    std::vector<Rec> three;
    add(three, "Ali", 2, "01.03.2026");
    three.push_back({Cell{}, Cell{}, std::string("02.03.2026")});  // dated, nobody named: counts
    add(three, "Can", 2, "yesterday");                             // undated: does not
    struct Case {
        std::string hedef, kalan;
    };
    // The last two targets need exact arithmetic: a double cannot hold 999999999999999997, and the
    // one before it does not fit in 64 bits.
    const std::vector<Case> cases = {{"10", "7"},
                                     {"3", "0"},
                                     {"2", "0"},
                                     {"-5", "0"},
                                     {"x", "97"},
                                     {"100000000000000000000000", "99999999999999999999997"},
                                     {"1000000000000000000", "999999999999999997"}};
    for (const Case& c : cases) {
        const AuditSummary a = compute_audit_summary(veriler(three), c.hedef);
        EXPECT_EQ(a.tamamlanan, 3) << c.hedef;
        EXPECT_EQ(a.kalan, c.kalan) << c.hedef;
        // The numeric form may lose digits that the text keeps, so it is compared with the double
        // nearest to the text: 999999999999999997 becomes 1e18 on both sides.
        EXPECT_EQ(a.kalan_degeri, std::stod(c.kalan)) << c.hedef;
    }
}

// B and D tie at 1 and C and F at 2, and each pair keeps the order in which it was added. E with 3
// takes the fifth place, so A with 4 and G with 5 are cut.
TEST(AuditSummaryTest, LeastReadBooksFewestFirstTiesInTallyOrder) {
    std::vector<Rec> r;
    for (const auto& [book, n] : std::vector<std::pair<std::string, int>>{
             {"A", 4}, {"C", 2}, {"B", 1}, {"D", 1}, {"E", 3}, {"F", 2}, {"G", 5}}) {
        add(r, "Ali", n, "01.03.2026", book);
    }
    // With its single reading Z would rank among the first if undated records were counted.
    add(r, "Ali", 1, "not a date", "Z");  // undated: not counted
    // A record without a book must not add an entry for an empty title, which would also rank near
    // the top with a count of 1.
    r.push_back({Cell{}, std::string("Ali"), std::string("01.03.2026")});
    EXPECT_EQ(entries(compute_audit_summary(veriler(r), "100").en_az_okunanlar),
              (Entries{{"B", 1}, {"D", 1}, {"C", 2}, {"F", 2}, {"E", 3}}));
}

// The average is the number of records divided by the number of different students, and only
// counts strictly below it are listed. In the last case 84 records over 9 students give 9.33, so
// the counts 9 down to 2 are all below, and the list keeps 6 to 2, largest first.
TEST(AuditSummaryTest, AverageAndTheStudentsBelowIt) {
    struct Case {
        std::vector<std::pair<std::string, int>> counts;
        std::string average;
        Entries below;
    };
    const std::vector<Case> cases = {
        // 9 records over 4 students: 2.25 is written with the even digit.
        {{{"A", 3}, {"B", 3}, {"C", 2}, {"D", 1}}, "2.2", {{"C", 2}, {"D", 1}}},
        // 31 over 7.
        {{{"A", 10}, {"B", 9}, {"C", 5}, {"D", 3}, {"E", 2}, {"F", 1}, {"G", 1}},
         "4.4",
         {{"D", 3}, {"E", 2}, {"F", 1}, {"G", 1}}},
        // Every count equal: nobody is below.
        {{{"A", 2}, {"B", 2}, {"C", 2}}, "2.0", {}},
        // Eight below the average: the five smallest, the larger on the left.
        {{{"T", 40},
          {"A", 9},
          {"B", 8},
          {"C", 7},
          {"D", 6},
          {"E", 5},
          {"F", 4},
          {"G", 3},
          {"H", 2}},
         "9.3",
         {{"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}}},
    };
    for (const Case& c : cases) {
        std::vector<Rec> r;
        for (const auto& [name, n] : c.counts) add(r, name, n, "01.02.2026");
        const AuditSummary a = compute_audit_summary(veriler(r), "100");
        EXPECT_EQ(store::one_decimal(a.sinif_ort), c.average);
        EXPECT_EQ(entries(a.ortalama_alti), c.below) << c.average;
    }
}

// With nothing dated the whole target remains, and the average is an empty optional instead of a
// division by zero. one_decimal writes that state as "nan".
TEST(AuditSummaryTest, AllUndatedOrNobodyNamed) {
    std::vector<Rec> r;
    add(r, "Ali", 2, "");
    add(r, "Can", 1, "32.01.2026");
    AuditSummary a = compute_audit_summary(veriler(r), "12");
    EXPECT_EQ(a.tamamlanan, 0);
    EXPECT_EQ(a.kalan, "12");
    EXPECT_FALSE(a.sinif_ort.has_value());
    EXPECT_EQ(store::one_decimal(a.sinif_ort), "nan");
    EXPECT_TRUE(a.en_az_okunanlar.empty());
    EXPECT_TRUE(a.ortalama_alti.empty());

    // Dated records that name no student count as completed, but there is no average.
    r = {{std::string("K"), Cell{}, std::string("01.03.2026")}};
    // The single dated record has a book but no student, so the completed count and the book tally
    // see it while the average has nobody to divide by.
    a = compute_audit_summary(veriler(r), "12");
    EXPECT_EQ(a.tamamlanan, 1);
    EXPECT_FALSE(a.sinif_ort.has_value());
    EXPECT_EQ(entries(a.en_az_okunanlar), (Entries{{"K", 1}}));
}

}  // namespace
}  // namespace orvelin::reports
