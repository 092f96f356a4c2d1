/*
 * Checks the calendar arithmetic at its edges, the date layouts and the replaceable clock. Most
 * cases are tables or single calls with fixed dates; only the last part of the clock test reads
 * the real machine time.
 */
#include "store/date_time.h"

#include <gtest/gtest.h>

#include "common/clock.h"

namespace orvelin::store {
namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(is_leap_year(2024));
    EXPECT_TRUE(is_leap_year(2000));
    // A century year is a leap year only when 400 divides it, so 1900 is not and 2000 is.
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_FALSE(is_leap_year(2025));
    EXPECT_EQ(days_in_month(2024, 2), 29);
    EXPECT_EQ(days_in_month(2025, 2), 28);
    EXPECT_EQ(days_in_month(2025, 4), 30);
    EXPECT_EQ(days_in_month(2025, 12), 31);
    EXPECT_FALSE(is_valid_date(2025, 2, 29));
    EXPECT_TRUE(is_valid_date(2024, 2, 29));
    EXPECT_FALSE(is_valid_date(2025, 13, 1));
    EXPECT_FALSE(is_valid_date(2025, 1, 0));
}

// Eleven months before 31 January 2026 is February 2025, which has 28 days, so the day drops from
// 31 to 28. The time of day is carried along.
TEST(Calendar, AddMonthsClampsToTheLastDay) {
    const struct {
        DateTime from;
        int months;
        DateTime to;
    } cases[] = {
        {{2026, 1, 31, 10, 0, 0}, -11, {2025, 2, 28, 10, 0, 0}},
        {{2025, 1, 31, 0, 0, 0}, -11, {2024, 2, 29, 0, 0, 0}},
        {{2025, 3, 31}, 1, {2025, 4, 30}},
        {{2025, 12, 15}, 1, {2026, 1, 15}},
        {{2025, 1, 15}, -1, {2024, 12, 15}},
        {{2024, 2, 29}, 12, {2025, 2, 28}},
        {{2025, 5, 31}, -24, {2023, 5, 31}},
        {{2025, 5, 20}, 0, {2025, 5, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(add_months(c.from, c.months), c.to)
            << format_date_time(c.from, "%d.%m.%Y") << " " << c.months;
    }
}

TEST(Calendar, AddDaysAndWholeDaysBetween) {
    EXPECT_EQ(add_days({2025, 9, 1}, 0), (DateTime{2025, 9, 1}));
    EXPECT_EQ(add_days({2025, 9, 1}, 30), (DateTime{2025, 10, 1}));
    EXPECT_EQ(add_days({2024, 2, 28, 5, 6, 7}, 1), (DateTime{2024, 2, 29, 5, 6, 7}));
    EXPECT_EQ(add_days({2025, 1, 1}, -1), (DateTime{2024, 12, 31}));
    EXPECT_EQ(add_days({2025, 9, 1}, 365), (DateTime{2026, 9, 1}));

    const DateTime start{2025, 9, 1};
    EXPECT_EQ(whole_days_between(start, {2025, 9, 1, 23, 59, 59}), 0);
    EXPECT_EQ(whole_days_between(start, {2025, 9, 2, 0, 0, 0}), 1);
    // 30 + 31 + 30 + 31 days lead to 1 January and 4 more to the 5th, which makes 126; the extra
    // half day is dropped.
    EXPECT_EQ(whole_days_between(start, {2026, 1, 5, 12, 0, 0}), 126);
    EXPECT_EQ(whole_days_between(start, {2025, 8, 31, 23, 0, 0}), -1);
    // A day and a half earlier gives -2, not -1: rounding goes down, not toward zero.
    EXPECT_EQ(whole_days_between(start, {2025, 8, 30, 12, 0, 0}), -2);
}

TEST(Calendar, FormatLayouts) {
    const DateTime t{2026, 1, 5, 9, 7, 3};
    EXPECT_EQ(format_date_time(t, "%d.%m.%Y"), "05.01.2026");
    EXPECT_EQ(format_date_time(t, "%d_%m_%Y_%H%M"), "05_01_2026_0907");
    EXPECT_EQ(format_date_time(t, "%Y-%m-%d %H:%M:%S"), "2026-01-05 09:07:03");
    // A doubled percent sign gives one, and an unknown letter stays as written with its percent
    // sign.
    EXPECT_EQ(format_date_time(t, "100%% %q"), "100% %q");
}

TEST(Clock, TestClockReplacesTheMachineClock) {
    set_clock_for_testing([] { return DateTime{2025, 9, 1, 8, 0, 0}; });
    EXPECT_EQ(now(), (DateTime{2025, 9, 1, 8, 0, 0}));
    // An empty function brings the machine clock back; without it the next now() would still
    // return the fixed time.
    set_clock_for_testing({});
    const DateTime machine = now();
    EXPECT_GE(machine.year, 2024);
    EXPECT_TRUE(is_valid_date(machine.year, machine.month, machine.day));
}

}  // namespace
}  // namespace orvelin::store
