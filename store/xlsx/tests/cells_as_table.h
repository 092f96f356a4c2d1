#pragma once
// A sheet as the edit path's cell reader sees it, shaped as a table must be: header row 1 and
// records below; an empty text holds no value, rows without values are no records, and a value
// right of the last column name widens the table by an unnamed column. The quick
// table reader must give exactly this (tests and the workbook fuzzer compare the two).

#include <algorithm>

#include "store/workbook.h"

namespace orvelin::store::test {

inline SheetTable cells_as_table(const Sheet& sheet) {
    auto holds_value = [](const Cell& cell) {
        return !is_missing(cell) && !(is_text(cell) && std::get<std::string>(cell).empty());
    };
    SheetTable table;
    for (int c = 1; c <= sheet.last_column(); ++c) {
        const Cell cell = sheet.cell(1, c);
        table.columns.push_back(is_missing(cell) ? std::string() : text_form(cell));
    }
    while (!table.columns.empty() && table.columns.back().empty()) table.columns.pop_back();
    auto rows = sheet.rows_from_row2(sheet.last_column());
    std::size_t width = table.columns.size();
    for (auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (!holds_value(row[c]))
                row[c] = Missing{};
            else
                width = std::max(width, c + 1);
        }
    }
    for (auto& row : rows) row.resize(width, Missing{});
    std::erase_if(rows, [&](const std::vector<Cell>& row) {
        return std::none_of(row.begin(), row.end(), holds_value);
    });
    table.columns.resize(width);
    table.records = std::move(rows);
    return table;
}

}  // namespace orvelin::store::test
