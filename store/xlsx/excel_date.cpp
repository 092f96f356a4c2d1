/*
 * Converts between spreadsheet day serials and DateTime, tells whether a number format shows a
 * date, and reads ISO date text. A serial is a count of days since epoch_days, with the time of
 * day as its fraction. Both directions use that epoch and shift days before March 1900 by one in
 * opposite ways; changing one side alone would make those dates drift on a round trip.
 */
#include "store/xlsx/excel_date.h"

#include <cmath>

namespace orvelin::store::xlsx {
namespace {

long epoch_days(bool date1904) {
    // Starting at 30 December 1899 makes serial 61 fall on 1 March 1900, so only earlier serials
    // need correcting.
    return date1904 ? days_from_civil(1904, 1, 1) : days_from_civil(1899, 12, 30);
}

}  // namespace

std::optional<DateTime> date_from_serial(double serial, bool date1904) {
    // Checked before rounding, so that the conversion to integers cannot overflow. The year test
    // at the end still decides what lies beyond year 9999.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return std::nullopt;
    // Rounding the whole serial to seconds lets a time just short of midnight carry into the next
    // day instead of showing second 60. 45383.5 gives day 45383 and 43200 seconds, which is noon
    // on 1 April 2024.
    const long long seconds = std::llround(serial * 86400.0);
    long days = static_cast<long>(seconds / 86400);
    const long secs = static_cast<long>(seconds % 86400);
    // The 1900 system counts a 29 February 1900 that never was, so serials below 60 are one day
    // early; 60 itself is read as 28 February, as other readers do.
    if (!date1904 && days < 60) days += 1;
    DateTime t;
    civil_from_days(epoch_days(date1904) + days, t.year, t.month, t.day);
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    if (t.year < 1 || t.year > 9999) return std::nullopt;
    return t;
}

double serial_from_date(const DateTime& t, bool date1904) {
    long days = days_from_civil(t.year, t.month, t.day) - epoch_days(date1904);
    // Undoes the shift made on reading: 1 January 1900 is day 2 and becomes 1, 28 February is day
    // 60 and becomes 59, 1 March stays 61. Serial 60 is therefore not produced, and earlier days
    // end at 0.
    if (!date1904 && days < 61) days = days > 0 ? days - 1 : 0;
    return static_cast<double>(days) + (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

bool is_builtin_date_format(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool is_date_format_code(std::string_view code) {
    const std::string_view first = code.substr(0, code.find(';'));
    bool in_quote = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const char c = first[i];
        // Letters in quotes are plain text: 0 "days" is not a date format although it contains d,
        // y and s.
        if (in_quote) {
            if (c == '"') in_quote = false;
            continue;
        }
        if (c == '"') {
            in_quote = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown literally (or is padding)
        } else if (c == '[') {
            const auto close = first.find(']', i);
            if (close == std::string_view::npos) return false;
            const std::string_view inner = first.substr(i + 1, close - i - 1);
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' ||
                                   inner[0] == 'M' || inner[0] == 's' || inner[0] == 'S'))
                return true;  // [h]:mm and the like are elapsed times
            // Jumps past the bracket, otherwise the d in [Red] would pass for a day.
            i = close;
        } else {
            switch (c) {
                case 'd':
                case 'D':
                case 'm':
                case 'M':
                case 'h':
                case 'H':
                case 'y':
                case 'Y':
                case 's':
                case 'S':
                    return true;
                default:
                    break;
            }
        }
    }
    return false;
}

std::optional<DateTime> parse_iso_date_time(std::string_view text) {
    // Reads a field of exactly `len` digits and refuses one that runs past the end of the text.
    auto number = [&](std::size_t at, std::size_t len, int& out) {
        if (at + len > text.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    DateTime t;
    // The size test stands before text[4] and text[7] are read; the order of these conditions
    // keeps the indexing within the text.
    if (!number(0, 4, t.year) || text.size() < 10 || text[4] != '-' || !number(5, 2, t.month) ||
        text[7] != '-' || !number(8, 2, t.day) || !is_valid_date(t.year, t.month, t.day))
        return std::nullopt;
    if (text.size() > 10) {
        if ((text[10] != 'T' && text[10] != ' ') || !number(11, 2, t.hour) || text.size() < 16 ||
            text[13] != ':' || !number(14, 2, t.minute))
            return std::nullopt;
        // Seconds are optional, and what follows them, such as a fraction or a Z, does not enter
        // the result.
        if (text.size() >= 19 && text[16] == ':' && !number(17, 2, t.second)) return std::nullopt;
        // Two digits can reach 99, so the ranges need their own check.
        if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    }
    return t;
}

}  // namespace orvelin::store::xlsx
