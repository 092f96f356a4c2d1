#pragma once
// One sheet read as a table: the first row gives the column names, every later row up to the
// last row that holds a value is a record with one cell per column.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell.h"

namespace orvelin::store {

struct SheetTable {
    std::string sheet_name;            // for failure texts
    std::vector<std::string> columns;  // header texts, column A first
    std::vector<std::vector<Cell>> records;  // each has columns.size() cells

    std::size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }

    // Index of a column by header name or by 0-based position (0 = A); throws StoreError
    // naming the sheet and the column when there is no such column.
    std::size_t column_index(std::string_view name) const;
    std::size_t column_index(std::size_t position) const;

    // All cells of one column, in record order.
    std::vector<Cell> column(std::string_view name) const;
    std::vector<Cell> column_at(std::size_t position) const;
};

}  // namespace orvelin::store
