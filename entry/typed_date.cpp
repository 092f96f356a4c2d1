/*
 * Turns typed text into a calendar date and judges whether a date fits a reading record. Parsing
 * cuts the text into three digit runs, lets their lengths and the separator decide the order, then
 * asks the store whether the day exists. The range check is a separate step for a date already
 * parsed.
 */
#include "entry/typed_date.h"

#include <array>
#include <tuple>

#include "common/typed_text.h"
#include "entry/text.h"
#include "store/date_time.h"

namespace orvelin::entry {
namespace {

// Up to three runs of ASCII digits separated by one kind of separator; false on anything else.
bool split_numbers(std::string_view text, std::array<std::string_view, 3>& parts, char& sep) {
    std::size_t part = 0;
    std::size_t start = 0;
    sep = 0;
    // Runs one step past the end, so that the last run is closed by the same code as the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\0' : text[i];
        if (!end && c >= '0' && c <= '9') continue;
        if (!end && c != '.' && c != '/' && c != '-') return false;
        if (!end) {
            if (sep != 0 && c != sep) return false;
            sep = c;
        }
        // An empty run (as in 1..2026) or a fourth one fails.
        if (i == start || part == parts.size()) return false;
        parts[part++] = text.substr(start, i - start);
        start = i + 1;
    }
    return part == parts.size();
}

// The caller checks the lengths first, so at most four digits arrive and the sum cannot overflow.
int number(std::string_view digits) {
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    return n;
}

}  // namespace

std::optional<CalendarDate> parse_typed_date(std::string_view text) {
    // The parts are views into this string, so it must stay alive until they are converted.
    const std::string trimmed = trim(text);
    std::array<std::string_view, 3> p;
    char sep = 0;
    if (!split_numbers(trimmed, p, sep)) return std::nullopt;
    CalendarDate d;
    // 2026-01-05 has runs of 4, 2 and 2; 5.1.2026 falls to the next branch, which reverses them.
    if (p[0].size() == 4 && sep == '-' && p[1].size() <= 2 && p[2].size() <= 2) {
        d = {number(p[0]), number(p[1]), number(p[2])};
    } else if (p[0].size() <= 2 && p[1].size() <= 2 && p[2].size() == 4) {
        d = {number(p[2]), number(p[1]), number(p[0])};
    } else {
        return std::nullopt;
    }
    if (!store::is_valid_date(d.year, d.month, d.day)) return std::nullopt;
    return d;
}

std::string reading_date_problem(const CalendarDate& date, const CalendarDate& today) {
    const auto key = [](const CalendarDate& d) { return std::tie(d.year, d.month, d.day); };
    if (date.year < 2000)
        return "Okunma tarihi 2000 yılından önce olamaz: " + record_date_text(date);
    // The same day one year on; 29 February counts up to 28 February and 1 March alike.
    const CalendarDate limit{today.year + 1, today.month, today.day};
    if (key(date) > key(limit)) {
        return "Okunma tarihi bugünden bir yıldan fazla ileride: " + record_date_text(date);
    }
    return {};
}

}  // namespace orvelin::entry
