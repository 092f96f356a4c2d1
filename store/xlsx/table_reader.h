#pragma once
// Reads the rows of a worksheet straight into a table in one pass over the sheet text: the
// first row with cells gives the column names, every later row a record. Empty texts hold no
// value; a value right of the last column name widens the table by an unnamed column. What the
// table costs follows the values in the sheet, never their coordinates: rows without values
// hold no cells, values far right are kept aside, and past a bound the read fails. The common
// cell shapes are read in place without the general tokenizer; anything else in a row takes the
// general path, so the result is the same for every well-formed sheet.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/sheet_table.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/sheet_rows.h"

namespace orvelin::store::xlsx {

// Receives the cells of a row from RowReader in column order, each with its column (1-based),
// what it is made of (its text valid during the call only) and whether its text had something
// decoded or may hold _xHHHH_.
class CellSink {
  public:
    virtual ~CellSink() = default;
    virtual void cell(int column, const CellText& cell, bool special) = 0;
};

// The one reader of a worksheet's rows and cells, for the table and for the edit path. The
// common cell shapes are read in place without the general tokenizer; anything else takes the
// general path, so the result is the same for every well-formed sheet.
class RowReader {
  public:
    explicit RowReader(const CellNames& names);
    const CellNames& names() const { return names_; }

    // Reads `<row r="12">` at `pos` ('<'), a row after `order.previous`; returns the position
    // after it and sets `row` and `order`, or npos for a row tag of any other shape.
    std::size_t quick_row_tag(std::string_view xml, std::size_t pos, RowOrder& order,
                              int& row) const;
    // Reads the cells of row `row` from just after its start tag through its end tag, handing
    // each to `sink`; returns the position after the end tag. Throws XmlSyntaxError on
    // malformed markup and SheetDataError on references out of place.
    std::size_t read_cells(std::string_view xml, std::size_t pos, int row, CellSink& sink);

  private:
    // Reads a text cell in the shape this program writes, `<c r="B12" t="inlineStr"><is><t>
    // text</t></is></c>` (perhaps with a style) with nothing to decode in its text, from its '<'.
    // Returns the position after it and sets `column` and `text`; npos for any other shape.
    std::size_t quick_text_cell(std::string_view xml, std::size_t pos, int row, int previous,
                                int& column, std::string_view& text) const;
    // Reads a cell's content from just after its start tag; fills `cell` and sets `special`
    // when its text had something decoded or may hold _xHHHH_.
    std::size_t read_value(std::string_view xml, std::size_t pos, CellText& cell, bool& special);
    // `raw` with entities and line ends decoded; `limit` is the end of the text around it.
    std::string_view decoded(std::string_view raw, const char* limit, bool& special);

    CellNames names_;
    std::string row_start_;    // `<row r="`
    std::string cell_start_;   // `<c r="`
    std::string inline_tail_;  // `" t="inlineStr"><is><t>`, after a cell's reference or style
    std::string scratch_;      // decoded text of the current cell when it had entities
    RawCell spare_;            // a cell read by the general path
};

// Reads the rows of a worksheet straight into a table in one pass over the sheet text.
class TableReader : private CellSink {
  public:
    TableReader(const CellNames& names, const CellContext& context, SheetTable& table);

    // Reads the body of <sheetData> from just after its start tag; returns the position after
    // its end tag (a SheetDataReader for scan_worksheet). Throws XmlSyntaxError and
    // SheetDataError as scan_worksheet does.
    std::size_t read_sheet_data(std::string_view xml, std::size_t pos);

  private:
    std::size_t read_row(std::string_view xml, std::size_t pos, int row);
    void cell(int column, const CellText& cell, bool special) override;
    // Puts the value of column `column` (1-based, right of every cell put so far in this row)
    // into the current record, or aside when it stands right of the cells a record keeps.
    template <typename... Value>
    void put(std::size_t column, std::size_t record, Value&&... value) {
        if (column > width_) widen_to(column);
        has_value_ = true;
        if (column > kept_ && column <= SheetTable::kept_in_record) keep(column);
        if (column > kept_) {
            table_.far_cells.push_back({record, column - 1, Cell(std::forward<Value>(value)...)});
            return;
        }
        // Cells come in column order: the ones passed over are missing.
        if (record_.size() + 1 < column) record_.resize(column - 1);
        record_.emplace_back(std::forward<Value>(value)...);
    }
    // Widens the table to `width` columns (1-based); the new columns have no name.
    void widen_to(std::size_t width);
    // Makes every record with values keep `kept` cells.
    void keep(std::size_t kept);
    // Counts cells kept and fails past the bound.
    void count_cells(std::size_t cells);
    RowReader rows_;
    TextBudget texts_;
    const CellContext& context_;
    SheetTable& table_;
    RowOrder order_;
    int header_row_ = 0;
    std::size_t width_ = 0;         // columns of the table so far
    std::size_t kept_ = 0;          // cells each record keeps in place
    std::size_t cells_ = 0;         // cells kept in the table so far
    bool has_value_ = false;        // the current row has put a value
    std::vector<Cell> record_;      // the current record up to its last value so far
    bool header_now_ = false;       // the row being read gives the column names
    bool has_cells_ = false;        // the row being read has cells, with values or not
    int row_ = 0;                   // the number of the row being read
    std::size_t record_index_ = 0;  // the index the row being read has as a record
};

}  // namespace orvelin::store::xlsx
