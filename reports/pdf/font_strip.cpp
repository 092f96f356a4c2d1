// Text is laid out and drawn unhinted (advance widths from 'hmtx', outlines as designed), so a
// font's hinting programs never run; yet 'fpgm', 'prep', 'cvt ' and the glyphs' instructions
// are about two thirds of the glyph data a card would embed. The font is therefore rewritten
// once in memory before it is used: the same tables minus the hinting ones, and 'glyf' with
// each glyph's instructions removed ('loca' rebuilt to match).

#include "reports/pdf/font_strip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "reports/pdf/sfnt.h"

namespace orvelin::reports::pdf {
namespace {

using u8 = unsigned char;
using sfnt::add16;
using sfnt::add32;
using sfnt::get16;
using sfnt::get32;
using sfnt::Table;
using sfnt::tag;

// Hinting only (and a signature the rewrite would break).
bool left_out(std::uint32_t t) {
    return t == tag("fpgm") || t == tag("prep") || t == tag("cvt ") || t == tag("hdmx") ||
           t == tag("VDMX") || t == tag("LTSH") || t == tag("DSIG");
}

// Appends glyph `g` without its instructions; false when its data is malformed.
bool append_stripped_glyph(std::string_view g, std::string& out) {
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

// 'glyf' and 'loca' without instructions, in the font's loca format; false when malformed.
bool rebuild_glyphs(std::string_view glyf, std::string_view loca, std::size_t glyph_count,
                    bool long_offsets, std::string& new_glyf, std::string& new_loca) {
    const std::size_t entry = long_offsets ? 4 : 2;
    if (loca.size() < (glyph_count + 1) * entry) return false;
    auto offset = [&](std::size_t i) -> std::size_t {
        return long_offsets ? get32(loca, 4 * i) : 2 * static_cast<std::size_t>(get16(loca, 2 * i));
    };
    auto add_offset = [&](std::size_t at) {
        if (long_offsets) {
            add32(new_loca, static_cast<std::uint32_t>(at));
            return true;
        }
        if (at / 2 > 0xFFFF) return false;
        add16(new_loca, static_cast<std::uint32_t>(at / 2));
        return true;
    };
    new_glyf.reserve(glyf.size());
    for (std::size_t i = 0; i < glyph_count; ++i) {
        const std::size_t start = offset(i), end = offset(i + 1);
        if (start > end || end > glyf.size()) return false;
        if (!add_offset(new_glyf.size())) return false;
        if (end > start && !append_stripped_glyph(glyf.substr(start, end - start), new_glyf)) {
            return false;
        }
        new_glyf.resize((new_glyf.size() + entry - 1) / entry * entry, '\0');
    }
    return add_offset(new_glyf.size());
}

}  // namespace

std::optional<std::string> strip_hinting(std::string_view ttf) {
    const std::optional<std::vector<Table>> read = sfnt::read_tables(ttf);
    if (!read) return std::nullopt;
    std::vector<Table> tables = *read;
    const Table* head = sfnt::find(tables, tag("head"));
    const Table* maxp = sfnt::find(tables, tag("maxp"));
    const Table* loca = sfnt::find(tables, tag("loca"));
    const Table* glyf = sfnt::find(tables, tag("glyf"));
    if (head == nullptr || maxp == nullptr || loca == nullptr || glyf == nullptr ||
        head->data.size() < 54 || maxp->data.size() < 6) {
        return std::nullopt;
    }
    const std::uint16_t loca_format = get16(head->data, 50);
    if (loca_format > 1) return std::nullopt;
    std::string new_glyf, new_loca;
    if (!rebuild_glyphs(glyf->data, loca->data, get16(maxp->data, 4), loca_format == 1, new_glyf,
                        new_loca)) {
        return std::nullopt;
    }
    std::erase_if(tables, [](const Table& t) { return left_out(t.tag); });
    for (Table& t : tables) {
        if (t.tag == tag("glyf")) t.data = new_glyf;
        if (t.tag == tag("loca")) t.data = new_loca;
    }
    return sfnt::write_font(std::move(tables));
}

}  // namespace orvelin::reports::pdf
