#include "store/sheet_table.h"

#include "store/store_error.h"

namespace orvelin::store {
namespace {

// Column letters as a spreadsheet shows them: 0 -> A, 25 -> Z, 26 -> AA.
std::string column_letters(std::size_t position) {
    std::string letters;
    std::size_t n = position + 1;
    while (n > 0) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return letters;
}

}  // namespace

std::size_t SheetTable::column_index(std::string_view name) const {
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

namespace {

std::vector<Cell> cells_of(const std::vector<std::vector<Cell>>& records, std::size_t index) {
    std::vector<Cell> out;
    out.reserve(records.size());
    for (const auto& record : records) {
        out.push_back(index < record.size() ? record[index] : Cell{});
    }
    return out;
}

}  // namespace

std::vector<Cell> SheetTable::column(std::string_view name) const {
    return cells_of(records, column_index(name));
}

std::vector<Cell> SheetTable::column_at(std::size_t position) const {
    return cells_of(records, column_index(position));
}

}  // namespace orvelin::store
