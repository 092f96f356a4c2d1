#pragma once
// The glyphs a document uses, cut out of a TrueType font for embedding.

#include <cstdint>
#include <string>
#include <vector>

#include "reports/pdf/truetype_font.h"

namespace orvelin::reports::pdf {

// A TrueType font holding, as its glyph i, the glyph glyphs[i] of `font` (a glyph may be listed
// more than once; glyph 0 should be the font's missing-glyph box). The glyphs that composite
// glyphs are built from are appended to `glyphs`, and the composites point at them there.
// Only the tables a PDF reader uses are kept: head, hhea, maxp, hmtx, loca, glyf and post, and
// each glyph is copied without its hinting (see font_strip.h). Throws PdfError naming the font
// when the data of a glyph it copies is malformed.
std::string subset_font(const TrueTypeFont& font, std::vector<std::uint16_t>& glyphs);

}  // namespace orvelin::reports::pdf
