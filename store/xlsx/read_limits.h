#pragma once
// Bounds of one read of a workbook. A few kilobytes of zip can unpack to gigabytes of XML or
// name millions of strings or cells; past these bounds a read stops with a Turkish error, so
// that memory and time follow what a file holds and stay small for any file a class produces
// (a log of 100,000 records unpacks to about 20 MB and fills 300,000 cells).

#include <cstddef>
#include <cstdint>

namespace orvelin::store::xlsx {

constexpr std::uint64_t max_unpacked_bytes = 64ull << 20;  // all parts of one read
// A part read as a whole tree (workbook, relationships, styles, a sheet's frame around its rows)
// costs up to ten times its size; these parts are a few kilobytes in any real workbook.
constexpr std::size_t max_tree_part_bytes = 4u << 20;
// Spreadsheet programs keep at most this many characters (UTF-16 units) in a cell and silently
// cut the rest: a longer text is refused before anything is written, and a cell that holds one
// is refused when read (it would cost the window seconds and hundreds of megabytes).
inline constexpr std::size_t max_cell_characters = 32767;
// Bytes of text one read of a sheet hands out. One shared string is stored once but copied into
// every cell that uses it: a 100 KB file can name a 32,767-character string 20,000 times.
constexpr std::size_t max_read_text_bytes = 64u << 20;
constexpr std::size_t max_shared_strings = 2'000'000;
// Cells kept in one table; a value kept aside (far right of the names) counts as two.
constexpr std::size_t max_table_cells = 2'000'000;

}  // namespace orvelin::store::xlsx
