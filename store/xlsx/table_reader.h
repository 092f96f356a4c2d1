#pragma once
// Reads the rows of a worksheet straight into a table in one pass over the sheet text: the
// first row with cells gives the column names, every later row a record. Empty texts hold no
// value; a value right of the last column name widens the table by an unnamed column. The common
// cell shapes are read in place without the general tokenizer; anything else in a row takes the
// general path, so the result is the same for every well-formed sheet.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/sheet_table.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/sheet_rows.h"

namespace orvelin::store::xlsx {

class TableReader {
  public:
    TableReader(const CellNames& names, const CellContext& context, SheetTable& table);

    // Reads the body of <sheetData> from just after its start tag; returns the position after
    // its end tag (a SheetDataReader for scan_worksheet). Throws XmlSyntaxError and
    // SheetDataError as scan_worksheet does.
    std::size_t read_sheet_data(std::string_view xml, std::size_t pos);

  private:
    // Reads `<row r="12">` at `pos` ('<'); returns the position after it and sets `row`, or
    // npos for a row tag of any other shape.
    std::size_t quick_row_tag(std::string_view xml, std::size_t pos, int& row);
    // Reads a text cell in the shape this program writes, `<c r="B12" t="inlineStr"><is><t>
    // text</t></is></c>` (perhaps with a style) with nothing to decode in its text, from its '<'.
    // Returns the position after it and sets `column` and `text`; npos for any other shape.
    std::size_t quick_text_cell(std::string_view xml, std::size_t pos, int row, int previous,
                                int& column, std::string_view& text) const;
    std::size_t read_row(std::string_view xml, std::size_t pos, int row);
    // Reads a cell's content from just after its start tag; fills `cell` and sets `special`
    // when its text had something decoded or may hold _xHHHH_.
    std::size_t read_value(std::string_view xml, std::size_t pos, CellText& cell, bool& special);
    // Makes room for a value in column `width` (1-based) of a record.
    void widen_to(std::size_t width);
    // Makes the current record reach just left of `column` (1-based, right of every cell put
    // so far), for the value of that column to be appended.
    void pad_to(std::size_t column) {
        if (column > width_) widen_to(column);
        // Cells come in column order: the ones passed over are missing.
        if (record_.size() + 1 < column) record_.resize(column - 1);
    }
    // `raw` with entities and line ends decoded; `limit` is the end of the text around it.
    std::string_view decoded(std::string_view raw, const char* limit, bool& special);

    const CellNames& names_;
    std::string row_start_;    // `<row r="`
    std::string cell_start_;   // `<c r="`
    std::string inline_tail_;  // `" t="inlineStr"><is><t>`, after a cell's reference or style
    const CellContext& context_;
    SheetTable& table_;
    RowOrder order_;
    int header_row_ = 0;
    std::size_t width_ = 0;
    std::vector<Cell> record_;  // the current record up to its last value so far
    std::string scratch_;       // decoded text of the current cell when it had entities
    RawCell spare_;             // a cell read by the general path
};

}  // namespace orvelin::store::xlsx
