/*
 * Does calendar arithmetic by turning dates into plain counts and back: days since 1970 for day
 * steps and differences, months since year 0 for month steps. The time of day is carried along
 * unchanged by the steps and counts in whole_days_between. Inputs are not checked here;
 * is_valid_date is there for callers.
 */
#include "store/date_time.h"

#include <cstdio>

namespace orvelin::store {
namespace {

long seconds_of_day(const DateTime& t) { return t.hour * 3600L + t.minute * 60L + t.second; }

// Rounds down where C++ division rounds towards zero: -1 by 12 gives -1, not 0. Dates before the
// starting point depend on it.
long floor_div(long a, long b) {
    long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

// Days since 1970-01-01 of a proleptic Gregorian date (valid for any year; see
// "chrono-compatible low-level date algorithms" by H. Hinnant).
long days_from_civil(long y, int m, int d) {
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (m + 9) % 12;
    // Days before the month, without a table: April has mp 1, and (153 + 2) / 5 gives the 31 days
    // of March.
    const long doy = (153 * mp + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days; 719468 days lie between 1 March of year 0 and 1970-01-01.
    return era * 146097 + doe - 719468;
}

void civil_from_days(long z, int& year, int& month, int& day) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out first, so that dividing by 365 does not run into the next year near
    // a year's end.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table is read, as month - 1 is its index.
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_valid_date(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

DateTime add_months(const DateTime& t, int months) {
    const long index = static_cast<long>(t.year) * 12 + (t.month - 1) + months;
    DateTime r = t;
    r.year = static_cast<int>(floor_div(index, 12));
    r.month = static_cast<int>(index - floor_div(index, 12) * 12) + 1;
    const int last = days_in_month(r.year, r.month);
    // A day the new month lacks becomes its last: 31 January 2026 plus one month is 28 February.
    if (r.day > last) r.day = last;
    return r;
}

DateTime add_days(const DateTime& t, long days) {
    DateTime r = t;
    civil_from_days(days_from_civil(t.year, t.month, t.day) + days, r.year, r.month, r.day);
    return r;
}

long whole_days_between(const DateTime& a, const DateTime& b) {
    const long da = days_from_civil(a.year, a.month, a.day);
    const long db = days_from_civil(b.year, b.month, b.day);
    const long seconds = (db - da) * 86400L + seconds_of_day(b) - seconds_of_day(a);
    // Started days do not count: 10:00 to 09:00 the next day gives 0, and the reverse gives -1.
    return floor_div(seconds, 86400L);
}

std::string format_date_time(const DateTime& t, const std::string& layout) {
    struct Field {
        char directive;
        int DateTime::*member;
        int width;
    };
    static constexpr Field fields[] = {{'d', &DateTime::day, 2},    {'m', &DateTime::month, 2},
                                       {'Y', &DateTime::year, 4},   {'H', &DateTime::hour, 2},
                                       {'M', &DateTime::minute, 2}, {'S', &DateTime::second, 2}};
    std::string out;
    out.reserve(layout.size() + 8);
    char buf[16];
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // A "%" at the very end has no directive after it and is copied as text.
        if (layout[i] != '%' || i + 1 == layout.size()) {
            out += layout[i];
            continue;
        }
        const char f = layout[++i];
        const Field* field = nullptr;
        for (const Field& candidate : fields)
            if (candidate.directive == f) field = &candidate;
        if (field != nullptr) {
            // The width is a minimum filled with zeros: month 3 gives "03", while a longer year is
            // not cut.
            const int n = std::snprintf(buf, sizeof buf, "%0*d", field->width, t.*field->member);
            out.append(buf, static_cast<std::size_t>(n));
        } else {
            out += '%';
            if (f != '%') out += f;  // unknown directives stay as written
        }
    }
    return out;
}

}  // namespace orvelin::store
