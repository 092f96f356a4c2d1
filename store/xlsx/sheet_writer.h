#pragma once
// Writes worksheet XML as text: the plain sheet of the table writer, and single cells.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/cell.h"
#include "store/sheet_table.h"
#include "store/xlsx/part_bytes.h"
#include "store/xlsx/read_limits.h"

namespace orvelin::store::xlsx {

class StyleSheet;

// Throws StoreError naming the sheet and `file` when `value` is a text longer than a cell holds.
void check_cell_length(const Cell& value, std::string_view sheet, const std::string& file);

// What a value becomes in a cell, the one form every writer uses (a new sheet, an appended
// row, a cell set in place): text as an inline string (a leading "=" gets the quote-prefix
// variant of the style, blanks at the ends xml:space="preserve"), a number in its shortest
// form, a date-time as a serial with a date-time format. An empty text, missing and a
// non-finite number give `none`.
struct CellForm {
    enum class Kind { none, text, number } kind = Kind::none;
    int style = 0;          // the style the cell is to have
    std::string content;    // the escaped text of <t>, or the number of <v>
    bool preserve = false;  // <t xml:space="preserve">
};
CellForm cell_form(const Cell& value, int style, StyleSheet& styles, bool date1904);

// Appends one <c> element for `value` (nothing for an empty text or missing). Text is written
// as an inline string; a text starting with "=" gets the quote-prefix variant of `style`.
void append_cell_xml(std::string& out, int row, int column, const Cell& value, int style,
                     StyleSheet& styles, bool date1904, const std::string& prefix = "");

// A new worksheet: the column names in row 1 in the table writer's header style, then the
// records, without widths, colours, filter or protection. It is written into `buffer` (the text
// of the sheet it replaces) when that has about the room it needs.
PartBytes plain_sheet_xml(const SheetTable& table, StyleSheet& styles, bool date1904, bool selected,
                          PartBytes buffer = {});

}  // namespace orvelin::store::xlsx
