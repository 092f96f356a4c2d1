/*
 * Lower-cases text, prints dates through the store's formatter and probes for the workbook,
 * keeping no state between calls.
 */
#include "entry/text.h"

#include <filesystem>
#include <system_error>

#include "store/date_time.h"
#include "store/paths.h"

namespace orvelin::entry {
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string record_date_text(const CalendarDate& date) {
    // The pattern prints no time, so the three zeros for the clock never show.
    return store::format_date_time(store::DateTime{date.year, date.month, date.day, 0, 0, 0},
                                   "%d.%m.%Y");
}

bool workbook_exists() {
    std::error_code ec;
    const bool exists = std::filesystem::exists(store::file_path, ec);
    return exists || ec;
}

}  // namespace orvelin::entry
