#pragma once
// Writes worksheet XML as text: the plain sheet of the table writer, and single cells.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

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

// The pieces every worksheet written as text shares: the head (declaration and opening tag),
// the sheet view with the default row height, and the tail (page margins and closing tag).
inline constexpr std::string_view worksheet_head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
std::string sheet_views_xml(bool selected);
inline constexpr std::string_view worksheet_tail =
    "<pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" "
    "footer=\"0.5\"/></worksheet>";

// The flags of every <sheetProtection/> this program writes, in their order after `sheet`.
inline constexpr std::array<std::pair<const char*, const char*>, 15> sheet_protection_locks = {{
    {"objects", "0"},
    {"scenarios", "0"},
    {"formatCells", "1"},
    {"formatColumns", "1"},
    {"formatRows", "1"},
    {"insertColumns", "1"},
    {"insertRows", "1"},
    {"insertHyperlinks", "1"},
    {"deleteColumns", "1"},
    {"deleteRows", "1"},
    {"selectLockedCells", "0"},
    {"sort", "1"},
    {"autoFilter", "1"},
    {"pivotTables", "1"},
    {"selectUnlockedCells", "0"},
}};
// The <sheetProtection/> element of a protected sheet; no password when `password_hash` is empty.
std::string sheet_protection_xml(std::string_view password_hash);

}  // namespace orvelin::store::xlsx
