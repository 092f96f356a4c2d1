/*
 * Runs test_verisi_yukle, which replaces the rows of the three sheets with a sample class, and
 * draw_sample_records, which draws a random reading log. The records are dated from sample_start
 * up to today, so tests that depend on dates fix the clock before loading. Their checks are ranges
 * and rules that hold for any draw, not fixed rows. The SampleRecords tests need neither workbook
 * nor window and use a seeded generator.
 */
#include <map>
#include <set>

#include "common/clock.h"
#include "entry/commands.h"
#include "entry/sample_class.h"
#include "entry/tests/fixture.h"
#include "store/paths.h"
#include "store/statistics.h"
#include "store/workbook.h"

namespace orvelin::entry::testing {
namespace {

const Box loaded{BoxKind::info, "Başarılı",
                 "Zengin Test Verisi Yüklendi!\n- 10 Öğrenci\n- 50 Kitap\n- Eylül'den beri "
                 "okuma kayıtları hazır."};

class TestVerisiTest : public EntryTest {
  protected:
    // The replaced clock is shared by the whole process, so it is cleared here; otherwise a frozen
    // time would carry over into tests that run later.
    void TearDown() override {
        set_clock_for_testing({});
        EntryTest::TearDown();
    }
    // Stops the clock at one moment. The lambda holds its own copy of the value, so it stays valid
    // after this call returns.
    static void clock_at(store::DateTime when) {
        set_clock_for_testing([when] { return when; });
    }
    // Checks one loaded sample class against the rules of the sample log.
    void check_sample_class(store::DateTime today) {
        const Rows students = records("ogrenci_listesi");
        // The fatal checks here leave only this helper. They stop it before the loops below work
        // on lists of the wrong length.
        ASSERT_EQ(students.size(), 10u);
        std::set<std::string> names;
        for (const auto& row : students) {
            const std::string name = store::text_form(row[0]);
            // The bytes are read as unsigned char because a signed char above 0x7F would be
            // negative and would pass this test.
            for (unsigned char ch : name) EXPECT_LT(ch, 0x80) << name;  // plain ASCII
            EXPECT_NE(store::text_form(row[1]).find('@'), std::string::npos);
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 10u);

        const Rows books = records("kitaplar_listesi");
        ASSERT_EQ(books.size(), 50u);
        for (std::size_t i = 0; i < books.size(); ++i) {
            EXPECT_EQ(books[i][0], t(sample_titles[i]));
        }

        const Rows log = records("veriler");
        // The limits are the sums of the ranges checked per student below: 15 + 1 + 8 * 5 = 56 and
        // 20 + 2 + 8 * 12 = 118.
        EXPECT_GE(log.size(), 56u);
        EXPECT_LE(log.size(), 118u);
        std::map<std::string, std::set<std::string>> titles_of;
        std::map<std::string, int> count_of;
        // Only ever moves forward. If the rows ran A, B, A, the search for the second A would
        // start at B, run off the end of the list and fail the ASSERT below.
        std::size_t student_position = 0;
        for (const auto& row : log) {
            const std::string kitap = store::text_form(row[0]);
            const std::string ogrenci = store::text_form(row[1]);
            // Grouped by student, in student order.
            while (student_position < students.size() &&
                   store::text_form(students[student_position][0]) != ogrenci) {
                ++student_position;
            }
            ASSERT_LT(student_position, students.size()) << ogrenci << " out of order";
            // insert reports false when the title is already in this student's set. Two different
            // students may read the same book.
            EXPECT_TRUE(titles_of[ogrenci].insert(kitap).second)
                << ogrenci << " read " << kitap << " twice";
            ++count_of[ogrenci];
            // The date has to be stored as text, not as a date cell of the spreadsheet.
            ASSERT_TRUE(store::is_text(row[2]));
            const auto date = store::parse_record_date(row[2]);
            ASSERT_TRUE(date.has_value()) << store::text_form(row[2]);
            EXPECT_EQ(store::text_form(row[2]).size(), 10u);  // two-digit day and month
            EXPECT_GE(*date, sample_start);
            // The limit leaves out the time of day, and a record dated today is still allowed.
            EXPECT_LE(*date, (store::DateTime{today.year, today.month, today.day}));
        }
        for (std::size_t i = 0; i < students.size(); ++i) {
            const int n = count_of[store::text_form(students[i][0])];
            // The first student reads a lot, the second hardly anything, and the other eight lie
            // in between. A student without records gets a count of 0 from the map and fails the
            // lower limit.
            const auto [low, high] = i == 0   ? std::pair{15, 20}
                                     : i == 1 ? std::pair{1, 2}
                                              : std::pair{5, 12};
            EXPECT_GE(n, low) << i;
            EXPECT_LE(n, high) << i;
        }
        store::Workbook wb = store::Workbook::load(store::file_path);
        EXPECT_TRUE(wb.sheet("veriler").is_protected());
    }
};

TEST_F(TestVerisiTest, ReplacesTheThreeSheetsWithASampleClass) {
    const store::DateTime today{2026, 1, 5, 14, 30, 0};
    clock_at(today);
    write_template();
    // Replacing the rows must not cost the sheet its password, so the template's hash is kept for
    // the comparison at the end.
    const std::string hash =
        store::Workbook::load(store::file_path).sheet("veriler").password_hash();
    // Rows entered by hand must disappear from all three sheets. Leftovers would break the exact
    // counts of 10 and 50, and a record of "Elle Girilen" would match no sample student.
    append_rows("ogrenci_listesi", {{t("Elle Girilen"), t("x@example.com")}});
    append_rows("kitaplar_listesi", {{t("Elle Kitap")}});
    append_rows("veriler", {{t("Elle Kitap"), t("Elle Girilen"), t("05.01.2026")}});

    // Pressing again must replace and not append: appending would give 20 students on the second
    // press.
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        w_ = FakeWindow{};
        test_verisi_yukle(w_);
        EXPECT_EQ(w_.boxes, std::vector<Box>{loaded});  // the refresh stays silent
        check_sample_class(today);
        EXPECT_EQ(w_.ogrenci_items.size(), 10u);
        EXPECT_EQ(w_.kitap_items.size(), 50u);
        ASSERT_TRUE(w_.pick_handler);
        w_.pick_ogrenci(w_.ogrenci_items[0]);
        // Black means that a stored mail was found, as the hint would be grey.
        EXPECT_EQ(w_.mail_color, MailColor::black);
    }
    EXPECT_EQ(store::Workbook::load(store::file_path).sheet("veriler").password_hash(), hash);
}

TEST_F(TestVerisiTest, OnTheFirstOfSeptemberEveryDateIsThatDay) {
    // The first possible day and today coincide, so the range holds a single date and every draw
    // must give it.
    clock_at({2025, 9, 1, 0, 0, 0});
    write_template();
    test_verisi_yukle(w_);
    ASSERT_EQ(w_.boxes, std::vector<Box>{loaded});
    for (const auto& row : records("veriler")) EXPECT_EQ(row[2], t("01.09.2025"));
}

TEST_F(TestVerisiTest, ClockBeforeSeptemberLoadsNothing) {
    // One second before the first possible day. The date range would end before it starts, so the
    // command must report an error and leave both the file and the window's lists alone.
    clock_at({2025, 8, 31, 23, 59, 59});
    write_template();
    append_rows("ogrenci_listesi", {{t("Ali"), t("a@example.com")}});
    const std::string before = workbook_bytes();
    test_verisi_yukle(w_);
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
    EXPECT_EQ(w_.boxes[0].title, "Hata");
    EXPECT_EQ(w_.boxes[0].text.rfind("Veri yüklenemedi: ", 0), 0u);
    // Some reason has to follow the prefix; its wording is left open.
    EXPECT_GT(w_.boxes[0].text.size(), std::string("Veri yüklenemedi: ").size());
    EXPECT_EQ(workbook_bytes(), before);
    EXPECT_TRUE(w_.ogrenci_items.empty());
}

TEST_F(TestVerisiTest, MissingOrBrokenWorkbook) {
    test_verisi_yukle(w_);
    // A missing workbook has its own message without the usual prefix, and the command does not
    // create the file.
    EXPECT_EQ(w_.boxes, (std::vector<Box>{{BoxKind::error, "Hata", "Excel dosyası bulunamadı!"}}));
    EXPECT_FALSE(std::filesystem::exists(store::file_path));

    // Two of the three sheets exist. Unchanged bytes show that the load is all or nothing: the
    // student and book sheets are not replaced on disk when veriler is missing.
    write_openpyxl_workbook(
        "[('ogrenci_listesi', ['ogrenci_Adi', 'veli_mail']), ('kitaplar_listesi', ['kitaplar'])]");
    const std::string before = workbook_bytes();
    w_ = FakeWindow{};
    test_verisi_yukle(w_);
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
    EXPECT_EQ(w_.boxes[0].text.rfind("Veri yüklenemedi: ", 0), 0u);
    EXPECT_NE(w_.boxes[0].text.find("veriler"), std::string::npos) << w_.boxes[0].text;
    EXPECT_EQ(workbook_bytes(), before);
}

TEST_F(TestVerisiTest, AfterADeletionVerilerEndsProtectedWithoutPassword) {
    clock_at({2026, 1, 5, 9, 0, 0});
    write_template();
    append_rows("veriler", {{t("Momo"), t("Ali"), t("05.01.2026")}});
    // The deletion rewrites veriler without protection and its password is lost. Loading the
    // sample class protects the sheet again but cannot bring the password back.
    w_.answers = {true};
    son_kaydi_sil(w_);
    ASSERT_FALSE(store::Workbook::load(store::file_path).sheet("veriler").is_protected());
    w_ = FakeWindow{};
    test_verisi_yukle(w_);
    ASSERT_EQ(w_.boxes, std::vector<Box>{loaded});
    store::Workbook wb = store::Workbook::load(store::file_path);
    EXPECT_TRUE(wb.sheet("veriler").is_protected());
    EXPECT_EQ(wb.sheet("veriler").password_hash(), "");
}

TEST_F(TestVerisiTest, SaveFailureLeavesTheFile) {
    clock_at({2026, 1, 5, 9, 0, 0});
    write_template();
    const std::string before = workbook_bytes();
    // The folder is locked, not the file, so the save fails when it tries to change the folder's
    // entries.
    test_support::ImmutableGuard guard("Ciktilar");
    if (!guard.active()) GTEST_SKIP() << "this file system cannot make files immutable";
    test_verisi_yukle(w_);
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].text.rfind("Veri yüklenemedi: ", 0), 0u);
    EXPECT_EQ(workbook_bytes(), before);
}

// Every draw includes both of its bounds: over many logs each range is reached at both ends.
TEST(SampleRecords, DrawsReachBothBounds) {
    // The fixed seed makes the run repeatable, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::map<std::size_t, std::set<int>> counts_by_student;
    std::set<std::string> dates;
    for (int i = 0; i < 400; ++i) {
        std::map<std::string, int> counts;
        // The 2 is the last day counted from 1 September, itself included: offsets 0, 1 and 2 give
        // the three dates expected at the end.
        for (const auto& r : draw_sample_records(random, 2)) {
            ++counts[r.ogrenci];
            dates.insert(r.tarih);
        }
        for (std::size_t s = 0; s < sample_students.size(); ++s) {
            // A student missing from a log would enter the set as 0 and show up as the smallest
            // count.
            counts_by_student[s].insert(counts[sample_students[s].name]);
        }
    }
    // A std::set is sorted, so begin is the smallest count seen and rbegin the largest.
    EXPECT_EQ(*counts_by_student[0].begin(), 15);
    EXPECT_EQ(*counts_by_student[0].rbegin(), 20);
    EXPECT_EQ(counts_by_student[1], (std::set<int>{1, 2}));
    for (std::size_t s = 2; s < sample_students.size(); ++s) {
        EXPECT_EQ(*counts_by_student[s].begin(), 5);
        EXPECT_EQ(*counts_by_student[s].rbegin(), 12);
    }
    EXPECT_EQ(dates, (std::set<std::string>{"01.09.2025", "02.09.2025", "03.09.2025"}));
}

TEST(SampleRecords, TitlesAreTheFiftyInTheirOrder) {
    // Building strings compares the titles by their characters and not by their addresses.
    std::set<std::string> distinct(sample_titles.begin(), sample_titles.end());
    EXPECT_EQ(distinct.size(), 50u);
    EXPECT_STREQ(sample_titles.front(), "Nutuk");
    EXPECT_STREQ(sample_titles[2], "1984");
    // This title and the one at index 36 differ only in the case of one letter. They count as two
    // of the fifty because the comparison is exact.
    EXPECT_STREQ(sample_titles[29], "Ask-I Memnu");
    EXPECT_STREQ(sample_titles[36], "Ask-i Memnu");
    EXPECT_STREQ(sample_titles.back(), "Yilanlarin Ocu");
}

}  // namespace
}  // namespace orvelin::entry::testing
