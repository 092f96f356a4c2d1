#pragma once
// One sheet read as a table: the first row gives the column names, every later row that holds
// a value is a record with one cell per column. Rows without values (styled rows a spreadsheet
// program leaves behind, gaps) are not kept.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell.h"

namespace orvelin::store {

struct SheetTable {
    // A record keeps its cells in place from column A up to this many columns (or the table's
    // width when narrower); values further right are kept aside in `far_cells`. Every sheet the
    // program reads is narrower, and a value typed in column XFD then costs one entry instead
    // of thousands of empty cells in every record.
    static constexpr std::size_t kept_in_record = 8;

    struct FarCell {
        std::size_t record = 0;
        std::size_t column = 0;  // 0-based
        Cell value;
        friend bool operator==(const FarCell&, const FarCell&) = default;
    };

    std::string sheet_name;            // for failure texts
    std::vector<std::string> columns;  // header texts, column A first ("" for unnamed columns)
    // Every record read from a sheet holds the same number of cells: one for each of the first
    // kept_in_record columns up to the last one that is named or holds a value.
    // Cells that a record does not hold are missing unless `far_cells` has them.
    std::vector<std::vector<Cell>> records;
    std::vector<FarCell> far_cells;  // ordered by record, then column

    std::size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }

    // The cell of a record (0-based) in a column (0-based); missing where nothing is stored.
    const Cell& cell(std::size_t record, std::size_t column) const;

    // Whether a record holds no value (an empty text holds none) in any named column: its
    // values stand only in columns without a header. Such a row is kept, so that a rewrite of
    // the sheet keeps its values, but it is neither a student nor a reading record; everything
    // that counts or lists records skips it.
    bool is_blank(std::size_t record) const;

    // Index of a column by header name or by 0-based position (0 = A); throws StoreError
    // naming the sheet and the column when there is no such column.
    std::size_t column_index(std::string_view name) const;
    std::size_t column_index(std::size_t position) const;

    // All cells of one column, in record order.
    std::vector<Cell> column(std::string_view name) const;
    std::vector<Cell> column_at(std::size_t position) const;
};

}  // namespace orvelin::store
