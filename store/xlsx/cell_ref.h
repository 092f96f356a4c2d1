#pragma once
// Cell references such as "AB12": column letters and row numbers within the sheet limits.

#include <string>
#include <string_view>

namespace orvelin::store::xlsx {

inline constexpr int max_rows = 1048576;
inline constexpr int max_columns = 16384;  // XFD

// "A" for 1, "XFD" for 16384.
std::string column_letters(int column);
// 1 for "A"; 0 when the text is not column letters within the limit.
int parse_column_letters(std::string_view letters);
// "B7" for row 7, column 2.
std::string cell_ref(int row, int column);

// Splits "AB12" into row and column; false when malformed or beyond the sheet limits.
bool parse_cell_ref(std::string_view ref, int& row, int& column);

struct Range {
    int first_row = 0, first_column = 0, last_row = 0, last_column = 0;
};
// "A1:C9" or "B2"; false when malformed.
bool parse_range(std::string_view ref, Range& range);

}  // namespace orvelin::store::xlsx
