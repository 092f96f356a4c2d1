#pragma once
// The one place that says what "now" is, and the calendar conversions of the system's clock.
// Tests replace the clock to run at any date.

#include <compare>
#include <ctime>
#include <functional>

namespace orvelin {

// Local calendar date and time without a time zone, as the workbook and the reports use it.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// The machine's local date and time (or the test clock, when one is set).
DateTime now();

// Replaces the clock; an empty function restores the machine's clock.
void set_clock_for_testing(std::function<DateTime()> clock);

// The calendar fields of `t` in UTC.
std::tm utc_time_of(std::time_t t);

}  // namespace orvelin
