/*
 * Looks up columns, cells and blank records in a sheet stored in two parts: a short row of cells
 * per record and one sorted list for values far to the right. A lookup tries the record's own
 * cells first, then searches the list by record and column, so far_cells must stay ordered. Whole
 * columns are gathered through that same lookup once the header or position has been checked.
 */
#include "store/sheet_table.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "store/store_error.h"

namespace orvelin::store {
namespace {

// Column letters as a spreadsheet shows them: 0 -> A, 25 -> Z, 26 -> AA.
std::string column_letters(std::size_t position) {
    std::string letters;
    std::size_t n = position + 1;
    while (n > 0) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
        // There is no zero digit, hence the n - 1: position 27 gives n = 28 and letter B, then n =
        // 1 and letter A, so "AB".
        n = (n - 1) / 26;
    }
    return letters;
}

}  // namespace

std::size_t SheetTable::column_index(std::string_view name) const {
    // With a repeated header the leftmost column wins.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) return i;
    }
    throw StoreError("'" + sheet_name + "' sayfasında '" + std::string(name) +
                     "' sütunu bulunamadı");
}

std::size_t SheetTable::column_index(std::size_t position) const {
    if (position < columns.size()) return position;
    throw StoreError("'" + sheet_name + "' sayfasında " + column_letters(position) +
                     " sütunu bulunamadı");
}

// The record index is not checked and must be below size(). The reference points into the table or
// at the shared missing cell, so it must not outlive a change to the records.
const Cell& SheetTable::cell(std::size_t record, std::size_t column) const {
    static const Cell missing;
    const auto& held = records[record];
    if (column < held.size()) return held[column];
    const auto at = std::lower_bound(
        far_cells.begin(), far_cells.end(), std::pair{record, column},
        [](const FarCell& f, const std::pair<std::size_t, std::size_t>& key) {
            return f.record < key.first || (f.record == key.first && f.column < key.second);
        });
    if (at != far_cells.end() && at->record == record && at->column == column) return at->value;
    return missing;
}

namespace {

bool holds_value(const Cell& c) {
    if (is_missing(c)) return false;
    const auto* text = std::get_if<std::string>(&c);
    return text == nullptr || !text->empty();
}

}  // namespace

bool SheetTable::is_blank(std::size_t record) const {
    const auto named = [&](std::size_t column) {
        return column < columns.size() && !columns[column].empty();
    };
    const auto& held = records[record];
    for (std::size_t c = 0; c < held.size(); ++c)
        if (named(c) && holds_value(held[c])) return false;
    // Comparing by record alone lands on the record's first far cell; the loop then stops where
    // the next record begins.
    auto at = std::lower_bound(far_cells.begin(), far_cells.end(), record,
                               [](const FarCell& f, std::size_t r) { return f.record < r; });
    for (; at != far_cells.end() && at->record == record; ++at)
        if (named(at->column) && holds_value(at->value)) return false;
    return true;
}

namespace {

std::vector<Cell> cells_of(const SheetTable& table, std::size_t index) {
    std::vector<Cell> out;
    out.reserve(table.records.size());
    // Blank records are included, so entry i belongs to record i.
    for (std::size_t i = 0; i < table.records.size(); ++i) out.push_back(table.cell(i, index));
    return out;
}

}  // namespace

std::vector<Cell> SheetTable::column(std::string_view name) const {
    return cells_of(*this, column_index(name));
}

std::vector<Cell> SheetTable::column_at(std::size_t position) const {
    return cells_of(*this, column_index(position));
}

}  // namespace orvelin::store
