// Text is laid out and drawn unhinted (advance widths from 'hmtx', outlines as designed), so a
// font's hinting programs never run; yet the glyphs' instructions are about two thirds of the
// glyph data a card would embed. Each glyph is therefore copied into a subset without them.
// Only the glyphs a document uses are read, so this is done per glyph as it is embedded,
// never for the whole font.

#include "reports/pdf/font_strip.h"

#include <cstdint>

#include "reports/pdf/sfnt.h"

namespace orvelin::reports::pdf {
namespace {

using u8 = unsigned char;
using sfnt::add16;
using sfnt::get16;

}  // namespace

bool append_glyph_without_hinting(std::string_view g, std::string& out) {
    if (g.size() < 10) return false;
    const auto contours = static_cast<std::int16_t>(get16(g, 0));
    if (contours >= 0) {
        // header, end points, instruction length and instructions, then flags and coordinates
        const std::size_t at = 10 + 2 * static_cast<std::size_t>(contours);
        if (at + 2 > g.size()) return false;
        const std::size_t flags_at = at + 2 + get16(g, at);
        const std::size_t points = contours == 0 ? 0 : get16(g, at - 2) + std::size_t{1};
        std::size_t end = flags_at, coordinate_bytes = 0;
        for (std::size_t point = 0; point < points;) {
            if (end >= g.size()) return false;
            const auto flag = static_cast<u8>(g[end++]);
            std::size_t repeat = 1;
            if ((flag & 0x08) != 0) {
                if (end >= g.size()) return false;
                repeat += static_cast<u8>(g[end++]);
            }
            const std::size_t x = (flag & 0x02) != 0 ? 1 : (flag & 0x10) != 0 ? 0 : 2;
            const std::size_t y = (flag & 0x04) != 0 ? 1 : (flag & 0x20) != 0 ? 0 : 2;
            coordinate_bytes += (x + y) * repeat;
            point += repeat;
            if (point > points) return false;
        }
        end += coordinate_bytes;
        if (end > g.size()) return false;
        out.append(g.substr(0, at));
        add16(out, 0);
        out.append(g.substr(flags_at, end - flags_at));
        return true;
    }
    // Composite: the components, then instructions when a component's flags say so.
    constexpr std::uint16_t words = 0x0001, scale = 0x0008, more = 0x0020, xy_scale = 0x0040,
                            two_by_two = 0x0080, instructions = 0x0100;
    out.append(g.substr(0, 10));
    std::size_t at = 10;
    std::uint16_t flags = 0;
    do {
        if (at + 4 > g.size()) return false;
        flags = get16(g, at);
        const std::size_t length = 4 + ((flags & words) != 0 ? 4 : 2) +
                                   ((flags & scale) != 0        ? 2
                                    : (flags & xy_scale) != 0   ? 4
                                    : (flags & two_by_two) != 0 ? 8
                                                                : 0);
        if (at + length > g.size()) return false;
        add16(out, flags & ~instructions);
        out.append(g.substr(at + 2, length - 2));
        at += length;
    } while ((flags & more) != 0);
    return true;
}

}  // namespace orvelin::reports::pdf
