#pragma once
// Turning the raw cells of a sheet into values: shared and inline strings, numbers, dates.

#include <string>
#include <string_view>
#include <vector>

#include "store/cell.h"
#include "store/xlsx/sheet_rows.h"

namespace orvelin::store::xlsx {

class StyleSheet;

// The strings of a shared-string part, rich-text runs joined and phonetic runs left out.
std::vector<std::string> parse_shared_strings(std::string_view xml, const std::string& part,
                                              const std::string& file);

struct CellContext {
    const std::vector<std::string>* shared_strings = nullptr;
    const StyleSheet* styles = nullptr;
    bool date1904 = false;
};

// The value of a raw cell in row `row`; throws SheetDataError on a shared-string index out of
// range or a number that is not one. A formula without a stored result is missing.
Cell cell_value(const RawCell& raw, int row, const CellContext& context);

}  // namespace orvelin::store::xlsx
