#pragma once
// Cell text as the file format stores it. XML 1.0 cannot carry most control characters, so the
// format writes them as _xHHHH_ (and a literal "_xHHHH_" as "_x005F_xHHHH_").

#include <string>
#include <string_view>

namespace orvelin::store::xlsx {

// Escapes control characters (and U+FFFE, U+FFFF) as _xHHHH_ and protects literal _xHHHH_
// sequences; bytes that are not UTF-8 become U+FFFD so the part stays well-formed.
std::string escape_ooxml_text(std::string_view text);

// Turns every _xHHHH_ back into its character (UTF-16 pairs joined).
std::string unescape_ooxml_text(std::string_view text);

// The length of a text as stored in UTF-16 units, the way spreadsheet programs count a cell's
// characters: each _xHHHH_ counts as the one unit it stands for. Counting stops once past
// `limit`.
std::size_t stored_text_units(std::string_view stored, std::size_t limit);

// Appends `text` to `out` escaped for XML character data or a double-quoted attribute.
void append_xml_escaped(std::string& out, std::string_view text);

// True when Excel would drop leading/trailing blanks without xml:space="preserve".
bool needs_space_preserve(std::string_view text);

}  // namespace orvelin::store::xlsx
