#pragma once
// TrueType glyphs without their hinting, for PDF embedding.

#include <string>
#include <string_view>

namespace orvelin::reports::pdf {

// Appends the 'glyf' data `glyph` without its hinting: a simple glyph with its instructions
// removed, a composite glyph without its instructions and with no component asking for them.
// Outline, points and components stay as they are. False when the data is malformed (it runs
// past its end or holds more points than its contours say); `out` may then hold part of it.
bool append_glyph_without_hinting(std::string_view glyph, std::string& out);

}  // namespace orvelin::reports::pdf
