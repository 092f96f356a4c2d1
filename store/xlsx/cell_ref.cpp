/*
 * Converts between references such as AB12 and row and column numbers from 1. Letters form a
 * base-26 number with digits 1 to 26 and no zero; bad input gives column 0 or false.
 */
#include "store/xlsx/cell_ref.h"

namespace orvelin::store::xlsx {

std::string column_letters(int column) {
    std::string letters;
    while (column > 0) {
        // Taking 1 off first makes up for the missing zero: 28 leaves 1, "B", then 27 / 26 = 1
        // gives "A", so "AB".
        const int rest = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

int parse_column_letters(std::string_view letters) {
    // Three letters reach at most ZZZ = 18278, so the sum cannot overflow before the limit is
    // checked.
    if (letters.empty() || letters.size() > 3) return 0;
    int column = 0;
    for (const char ch : letters) {
        int digit = 0;
        if (ch >= 'A' && ch <= 'Z') {
            digit = ch - 'A' + 1;
        } else if (ch >= 'a' && ch <= 'z') {
            digit = ch - 'a' + 1;
        } else {
            return 0;
        }
        column = column * 26 + digit;
    }
    return column <= max_columns ? column : 0;
}

std::string cell_ref(int row, int column) { return column_letters(column) + std::to_string(row); }

bool parse_cell_ref(std::string_view ref, int& row, int& column) {
    std::size_t i = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')))
        ++i;
    const int col = parse_column_letters(ref.substr(0, i));
    if (col == 0 || i == ref.size() || ref.size() - i > 7) return false;
    long r = 0;
    for (std::size_t j = i; j < ref.size(); ++j) {
        if (ref[j] < '0' || ref[j] > '9') return false;
        r = r * 10 + (ref[j] - '0');
    }
    if (r < 1 || r > max_rows) return false;
    // Written only after both parts pass, so a failed call leaves the caller's values alone.
    row = static_cast<int>(r);
    column = col;
    return true;
}

bool parse_range(std::string_view ref, Range& range) {
    const auto colon = ref.find(':');
    if (colon == std::string_view::npos) {
        if (!parse_cell_ref(ref, range.first_row, range.first_column)) return false;
        range.last_row = range.first_row;
        range.last_column = range.first_column;
        return true;
    }
    // A bad second corner leaves the first already written, so the range counts only on true.
    // Corners are not sorted.
    return parse_cell_ref(ref.substr(0, colon), range.first_row, range.first_column) &&
           parse_cell_ref(ref.substr(colon + 1), range.last_row, range.last_column);
}

}  // namespace orvelin::store::xlsx
