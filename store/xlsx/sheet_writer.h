#pragma once
// Writes worksheet XML as text: the plain sheet of the table writer, and single cells.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/cell.h"
#include "store/sheet_table.h"

namespace orvelin::store::xlsx {

class StyleSheet;

// Spreadsheet programs keep at most this many characters (UTF-16 units) in a cell and silently
// cut the rest, so a longer text is refused before anything is written.
inline constexpr std::size_t max_cell_characters = 32767;

// Throws StoreError naming the sheet and `file` when `value` is a text longer than a cell holds.
void check_cell_length(const Cell& value, std::string_view sheet, const std::string& file);

// Appends one <c> element for `value` (nothing for an empty text or missing). Text is written
// as an inline string; a text starting with "=" gets the quote-prefix variant of `style`.
void append_cell_xml(std::string& out, int row, int column, const Cell& value, int style,
                     StyleSheet& styles, bool date1904, const std::string& prefix = "");

// A new worksheet: the column names in row 1 in the table writer's header style, then the
// records, without widths, colours, filter or protection.
std::string plain_sheet_xml(const SheetTable& table, StyleSheet& styles, bool date1904,
                            bool selected);

}  // namespace orvelin::store::xlsx
