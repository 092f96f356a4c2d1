#pragma once
// A reading date as the teacher types it into the date field, and the dates a record may carry.

#include <optional>
#include <string>
#include <string_view>

#include "common/window.h"

namespace orvelin::entry {

// The date a typed text names, or nullopt. Accepted, with blanks around: day.month.year with
// ".", "/" or "-" (one separator throughout; day and month of one or two digits, a four-digit
// year), and year-month-day with "-". A date that does not exist (31.02.2026) gives nullopt.
std::optional<CalendarDate> parse_typed_date(std::string_view text);

// Why a real date cannot be a reading date on `today`, as one Turkish sentence, or "" when it
// can: before the year 2000, or more than a year after today.
std::string reading_date_problem(const CalendarDate& date, const CalendarDate& today);

}  // namespace orvelin::entry
