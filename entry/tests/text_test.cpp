/*
 * Checks the functions that trim typed text, read and write dates, judge whether a reading date is
 * plausible, and fold names for comparison, with no window or workbook involved. Most tests are
 * tables whose failures print the input concerned. A date that cannot be read comes back as
 * nullopt, while an acceptable reading date gives an empty problem text.
 */
#include "entry/text.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/name_fold.h"
#include "entry/typed_date.h"

namespace orvelin::entry {
namespace {

TEST(Trim, RemovesWhitespaceAtBothEndsOnly) {
    // Whitespace is recognised as whole UTF-8 sequences. C2 A0 is removed as a no-break space, but
    // a lone C2 or 80 at the end of a text must stay, or trimming could cut a letter in half.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Ali  ", "Ali"},
        {"\tAli Veli\r\n", "Ali Veli"},
        {"\xC2\xA0"
         "Çağla\xE3\x80\x80",
         "Çağla"},  // no-break and ideographic space
        {"\xE2\x80\x89x\xE2\x80\x8A", "x"},
        {"   ", ""},
        {"", ""},
        {"İ", "İ"},  // a lead byte alone is not whitespace
        {"a\xC2", "a\xC2"},
        {"\x80", "\x80"},
        {"\xC0\xA0x\xE0\x80\xA0", "\xC0\xA0x\xE0\x80\xA0"},  // overlong spaces are not UTF-8
        {"\xE2\x80\x8B"
         "x",
         "\xE2\x80\x8B"
         "x"},  // zero-width space is not whitespace
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(RecordDateText, TwoDigitDayAndMonth) {
    EXPECT_EQ(record_date_text({2026, 1, 5}), "05.01.2026");
    EXPECT_EQ(record_date_text({2025, 12, 31}), "31.12.2025");
}

TEST(TypedDate, TheFormsATeacherTypes) {
    // Day first works with ".", "/" or "-", provided both separators are the same; day and month
    // take one or two digits. The day must exist in the calendar: 29.02 passes for 2028, a leap
    // year, and fails for 2026. Blanks are ignored around the date but not inside it.
    const struct {
        const char* typed;
        std::optional<CalendarDate> date;
    } cases[] = {
        {"05.01.2026", CalendarDate{2026, 1, 5}},
        {"5.1.2026", CalendarDate{2026, 1, 5}},
        {"05/01/2026", CalendarDate{2026, 1, 5}},
        {"5-1-2026", CalendarDate{2026, 1, 5}},
        {"2026-01-05", CalendarDate{2026, 1, 5}},
        {" 2026-1-5\t", CalendarDate{2026, 1, 5}},
        {"29.02.2028", CalendarDate{2028, 2, 29}},
        {"29.02.2026", std::nullopt},  // no such day
        {"31.04.2026", std::nullopt},
        {"0.1.2026", std::nullopt},
        {"5.13.2026", std::nullopt},
        {"05.01/2026", std::nullopt},  // mixed separators
        {"2026.01.05", std::nullopt},  // year first only with "-"
        {"05.01.26", std::nullopt},    // the year in full
        {"05.01.2026.12.2026", std::nullopt},
        {"005.01.2026", std::nullopt},
        {"5..2026", std::nullopt},
        {"5 .1.2026", std::nullopt},
        {"", std::nullopt},
        {"bugün", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_typed_date(c.typed), c.date) << c.typed;
}

TEST(TypedDate, ReadingDatesLieFromTwoThousandToAYearAhead) {
    // Both limits are inclusive: seen from 14.12.2026, the date 14.12.2027 is accepted and
    // 15.12.2027 is refused.
    const CalendarDate today{2026, 12, 14};
    EXPECT_EQ(reading_date_problem({2000, 1, 1}, today), "");
    EXPECT_EQ(reading_date_problem({2027, 12, 14}, today), "");
    EXPECT_EQ(reading_date_problem({1999, 12, 31}, today),
              "Okunma tarihi 2000 yılından önce olamaz: 31.12.1999");
    EXPECT_EQ(reading_date_problem({2027, 12, 15}, today),
              "Okunma tarihi bugünden bir yıldan fazla ileride: 15.12.2027");
    // From 29 February, a year ahead ends on 28 February.
    EXPECT_EQ(reading_date_problem({2029, 2, 28}, {2028, 2, 29}), "");
    EXPECT_NE(reading_date_problem({2029, 3, 1}, {2028, 2, 29}), "");
}

TEST(FoldName, OneNameHoweverTyped) {
    // Two names are the same when their folded forms are equal. All four Turkish forms of the
    // letter i fold to "i", so "İpek Işık" becomes "ipek işik". "Ipek Isik" differs only because
    // its s is not ş.
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"Ayşe Kaya", "ayşe kaya", true},
        {"İpek Işık", "IPEK IŞIK", true},
        {"İpek Işık", "ipek ışık", true},
        {"İpek Işık", "Ipek Isik", false},
        {"İpek Işık", "Ipek Işık", true},            // a capital typed without its dot
        {"Ayşe Kaya", "Ays\u0327e Kaya", true},      // NFD
        {"İpek", "I\u0307pek", true},                // NFD capital İ
        {"Ayşe Kaya", " Ayşe \u00A0 Kaya\t", true},  // blanks
        {"Can Öz ", "Can Öz", true},
        {"Ali", "Ali Veli", false},
        {"Ayse Kaya", "Ayşe Kaya", false},  // letters stay letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(fold_name(c.a) == fold_name(c.b), c.same) << c.a << " / " << c.b;
    // Blanks at the ends go, and a run of blanks inside shrinks to one.
    EXPECT_EQ(fold_name("  İPEK   IŞIK "), "ipek işik");
    EXPECT_EQ(fold_name("a\xC2"), fold_name("a\xC2"));  // no throw on bytes that are not UTF-8
}

}  // namespace
}  // namespace orvelin::entry
