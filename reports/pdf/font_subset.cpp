#include "reports/pdf/font_subset.h"

#include "reports/pdf/pdf_error.h"

namespace orvelin::reports::pdf {

using sfnt::add16;
using sfnt::add32;
using sfnt::get16;
using sfnt::put16;
using sfnt::put32;
using sfnt::tag;

namespace {

constexpr std::uint16_t no_number = 0xFFFF;

// Points the components of the composite glyph at `out[start]` (copied already) at their
// numbers in `glyphs`, added at the end when not there yet. False when a component names a
// glyph the font does not have.
bool renumber_components(std::string& out, std::size_t start, std::vector<std::uint16_t>& glyphs,
                         std::vector<std::uint16_t>& number_of) {
    constexpr std::uint16_t words = 0x0001, scale = 0x0008, more = 0x0020, xy_scale = 0x0040,
                            two_by_two = 0x0080;
    const std::string_view g = std::string_view(out).substr(start);
    std::size_t at = 10;
    std::uint16_t flags = 0;
    do {
        if (at + 4 > g.size()) return false;
        flags = get16(g, at);
        const std::uint16_t component = get16(g, at + 2);
        if (component >= number_of.size()) return false;
        if (number_of[component] == no_number) {
            if (glyphs.size() >= no_number) return false;
            number_of[component] = static_cast<std::uint16_t>(glyphs.size());
            glyphs.push_back(component);
        }
        put16(out, start + at + 2, number_of[component]);
        at += 4 + ((flags & words) != 0 ? 4 : 2) +
              ((flags & scale) != 0        ? 2
               : (flags & xy_scale) != 0   ? 4
               : (flags & two_by_two) != 0 ? 8
                                           : 0);
        if (at > g.size()) return false;
    } while ((flags & more) != 0);
    return true;
}

// A copy of the first bytes of `table` (zeros where it is shorter).
std::string copy_of(std::string_view table, std::size_t size) {
    std::string out(table.substr(0, size));
    out.resize(size, '\0');
    return out;
}

}  // namespace

std::string subset_font(const TrueTypeFont& font, std::vector<std::uint16_t>& glyphs) {
    // The subset's number of each glyph of the font, first listing first.
    std::vector<std::uint16_t> number_of(font.glyph_count(), no_number);
    for (std::size_t i = glyphs.size(); i-- > 0;) {
        if (glyphs[i] < number_of.size()) number_of[glyphs[i]] = static_cast<std::uint16_t>(i);
    }
    std::string glyf, loca, hmtx;
    glyf.reserve(glyphs.size() * 128);
    loca.reserve(4 * glyphs.size() + 16);
    hmtx.reserve(4 * glyphs.size() + 16);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {  // grows while composites add parts
        add32(loca, static_cast<std::uint32_t>(glyf.size()));
        const std::string_view g = font.glyph_data(glyphs[i]);
        const std::size_t start = glyf.size();
        font.append_glyph_without_hinting(glyphs[i], glyf);
        if (!g.empty() && static_cast<std::int16_t>(get16(g, 0)) < 0 &&
            !renumber_components(glyf, start, glyphs, number_of)) {
            throw PdfError("Yazı tipi okunamadı: bileşik glif " + std::to_string(glyphs[i]));
        }
        while (glyf.size() % 4 != 0) glyf += '\0';
    }
    add32(loca, static_cast<std::uint32_t>(glyf.size()));
    for (const std::uint16_t g : glyphs) {
        add16(hmtx, font.advance_units(g));
        add16(hmtx, static_cast<std::uint16_t>(font.left_side_bearing(g)));
    }
    const auto count = static_cast<std::uint32_t>(glyphs.size());
    std::string head = copy_of(font.table(tag("head")), 54);
    put16(head, 50, 1);  // long 'loca' offsets
    std::string hhea = copy_of(font.table(tag("hhea")), 36);
    put16(hhea, 34, count);
    std::string maxp(font.table(tag("maxp")));
    put16(maxp, 4, count);
    std::string post = copy_of(font.table(tag("post")), 32);
    put32(post, 0, 0x00030000);  // no glyph names
    return sfnt::write_font({{tag("head"), head},
                             {tag("hhea"), hhea},
                             {tag("maxp"), maxp},
                             {tag("hmtx"), hmtx},
                             {tag("loca"), loca},
                             {tag("glyf"), glyf},
                             {tag("post"), post}});
}

}  // namespace orvelin::reports::pdf
