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
    TableReader(const CellNames& names, const CellContext& context, SheetTable& table)
        : names_(names), context_(context), table_(table) {}

    // Reads the body of <sheetData> from just after its start tag; returns the position after
    // its end tag (a SheetDataReader for scan_worksheet). Throws XmlSyntaxError and
    // SheetDataError as scan_worksheet does.
    std::size_t read_sheet_data(std::string_view xml, std::size_t pos);

  private:
    std::size_t read_row(std::string_view xml, std::size_t pos, int row);
    // Reads a cell's content from just after its start tag; fills `cell` and sets `special`
    // when its text had something decoded or may hold _xHHHH_.
    std::size_t read_value(std::string_view xml, std::size_t pos, CellText& cell, bool& special);
    // Makes room for a value in column `width` (1-based) of a record.
    void widen_to(std::size_t width);
    // `raw` with entities and line ends decoded; `limit` is the end of the text around it.
    std::string_view decoded(std::string_view raw, const char* limit, bool& special);

    const CellNames& names_;
    const CellContext& context_;
    SheetTable& table_;
    RowOrder order_;
    int header_row_ = 0;
    std::size_t width_ = 0;
    bool any_ = false;          // the current record holds a value
    std::vector<Cell> record_;  // the current record, all missing until a value is put
    std::string scratch_;       // decoded text of the current cell when it had entities
    RawCell spare_;             // a cell read by the general path
};

}  // namespace orvelin::store::xlsx
