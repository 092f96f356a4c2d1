#pragma once
// Small text helpers shared by the data-entry commands.

#include <string>
#include <string_view>

#include "common/typed_text.h"
#include "common/window.h"

namespace orvelin::entry {

using orvelin::trim;

// ASCII lower case; other bytes unchanged.
std::string ascii_lower(std::string_view text);

// A date in the record-date layout, e.g. 05.01.2026, as records and the date field show it.
std::string record_date_text(const CalendarDate& date);

// The workbook exists at the working path (a failure to look counts as "exists", so that the
// command goes on and reports the real failure).
bool workbook_exists();

}  // namespace orvelin::entry
