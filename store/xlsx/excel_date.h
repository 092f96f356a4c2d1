#pragma once
// Spreadsheet date serials (1900 and 1904 systems) and date number formats.

#include <optional>
#include <string>
#include <string_view>

#include "store/date_time.h"

namespace orvelin::store::xlsx {

// The date-time of a serial number; nullopt when it lies outside years 1..9999.
std::optional<DateTime> date_from_serial(double serial, bool date1904);
double serial_from_date(const DateTime& t, bool date1904);

// Built-in number format ids that show dates or times.
bool is_builtin_date_format(int id);
// Whether a custom format code shows a date or time (first section, quoted text and
// [colour]/[condition] brackets ignored).
bool is_date_format_code(std::string_view code);

// ISO 8601 text of a t="d" cell ("2024-04-01", "2024-04-01T10:20:30", ...).
std::optional<DateTime> parse_iso_date_time(std::string_view text);

}  // namespace orvelin::store::xlsx
