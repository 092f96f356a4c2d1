// Fuzz target for the record-date reader: any text either gives a real calendar date at
// midnight whose two-digit form reads back the same, or nothing; it never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelin::store;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto date = parse_record_date(Cell{text});
    if (!date) return 0;
    if (!is_valid_date(date->year, date->month, date->day) || date->hour != 0 ||
        date->minute != 0 || date->second != 0) {
        std::abort();
    }
    const auto again = parse_record_date(Cell{format_date_time(*date, "%d.%m.%Y")});
    if (!again || *again != *date) std::abort();
    return 0;
}
