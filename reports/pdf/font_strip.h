#pragma once
// TrueType fonts without their hinting, for PDF embedding.

#include <optional>
#include <string>
#include <string_view>

namespace orvelin::reports::pdf {

// A copy of the TrueType font `ttf` without hinting: the 'fpgm', 'prep', 'cvt ', 'hdmx',
// 'VDMX' and 'LTSH' tables are left out and every glyph's instructions are removed ('glyf' and
// 'loca' rebuilt). Outlines, advance widths and every other table stay as they are. Nullopt
// when `ttf` is not a single TrueType-outline font whose tables this can read safely.
std::optional<std::string> strip_hinting(std::string_view ttf);

}  // namespace orvelin::reports::pdf
