/*
 * Gives each distinct character a two-byte code in order of first use, then writes the font
 * objects that give those codes their meaning. Encoding grows three parallel lists indexed by
 * code: character, font glyph and advance. Writing reads the same lists for the subset, the widths
 * and the map back to Unicode, so it must follow the last encoded text; a code given later would
 * be absent from the file. Measuring asks the font directly and gives out no codes.
 */
#include "reports/pdf/font_use.h"

#include "reports/pdf/font_subset.h"
#include "reports/pdf/pdf_error.h"
#include "reports/pdf/pdf_syntax.h"

namespace orvelin::reports::pdf {

// The font must not be null: its glyph 0 supplies the width of code 0, matching the entry that the
// other two lists start with. font_ is declared before widths_, so it is already set here.
FontUse::FontUse(std::shared_ptr<const TrueTypeFont> font)
    : font_(std::move(font)), widths_{font_->advance(0)} {}

std::uint16_t FontUse::new_code_for(char32_t c) {
    std::uint16_t* code = nullptr;
    if (c < low_codes_.size()) {
        code = &low_codes_[c];
    } else {
        // A new entry starts at 0, the same "no code yet" mark as in the array, so one test below
        // serves both.
        code = &code_of_.try_emplace(c, 0).first->second;
    }
    if (*code == 0) {
        // Code 0 is counted, so the last code is 0xFFFE. The check comes before the three lists
        // grow, which keeps them equally long.
        if (characters_.size() >= 0xFFFF) throw PdfError("Bir belgede çok fazla farklı karakter");
        const std::uint16_t glyph = font_->glyph_for(c);
        characters_.push_back(c);
        // Characters sharing a glyph still get separate codes, so each maps back to itself when
        // copied.
        glyphs_.push_back(glyph);
        widths_.push_back(font_->advance(glyph));
        *code = static_cast<std::uint16_t>(characters_.size() - 1);
    }
    return *code;
}

double FontUse::encode(std::string_view text, std::string& hex) {
    // Four digits per code point at most, written in place and cut to length at the end.
    const std::size_t start = hex.size();
    // Enough room, since a code point takes at least one byte: a two-byte letter reserves eight
    // digits and uses four.
    hex.resize(start + 4 * text.size());
    char* p = hex.data() + start;
    double width = 0;
    syntax::for_each_code_point(text, [&](char32_t c) {
        // Must precede the width lookup, as a new character's width is added here.
        const std::uint16_t code = code_for(c);
        p = syntax::put_hex4(p, code);
        width += widths_[code];
    });
    hex.resize(static_cast<std::size_t>(p - hex.data()));
    return width;
}

// Sums the same advances as encode(), so both agree on a text's width.
double FontUse::measure(std::string_view text) const {
    double width = 0;
    syntax::for_each_code_point(text,
                                [&](char32_t c) { width += font_->advance(font_->glyph_for(c)); });
    return width;
}

namespace {

// Six capital letters naming this subset, the same for the same glyphs.
std::string subset_tag(const std::vector<std::uint16_t>& glyphs, const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const char c : name) mix(static_cast<unsigned char>(c));
    for (const std::uint16_t g : glyphs) mix(g);
    std::string tag;
    for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
    return tag;
}

std::string to_unicode_cmap(const std::vector<char32_t>& characters) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Code 0 stands for no character; the rest go in blocks of at most 100. Each line is
    // "<code> <UTF-16BE>", written in place.
    for (std::size_t first = 1; first < characters.size(); first += 100) {
        // With 250 entries the blocks hold codes 1-100, 101-200 and 201-249.
        const std::size_t last = std::min(characters.size(), first + 100);
        cmap += std::to_string(last - first);
        cmap += " beginbfchar\n";
        for (std::size_t code = first; code < last; ++code) {
            const char32_t c = characters[code];
            // The longest line, with a surrogate pair, takes 18 characters.
            char line[24];
            char* p = line;
            *p++ = '<';
            p = syntax::put_hex4(p, static_cast<unsigned>(code));
            *p++ = '>';
            *p++ = ' ';
            *p++ = '<';
            p = syntax::put_utf16_hex(p, c);
            *p++ = '>';
            *p++ = '\n';
            cmap.append(line, static_cast<std::size_t>(p - line));
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

}  // namespace

void FontUse::write(PdfFile& file, int type0) const {
    const TrueTypeFont& f = *font_;
    // Copied because subset_font() appends the parts of composites, which have no code or width.
    std::vector<std::uint16_t> glyphs = glyphs_;
    const std::string font_file = subset_font(f, glyphs);
    const std::string name = subset_tag(glyphs_, f.postscript_name()) + "+" + f.postscript_name();

    // Reserved together because the dictionaries name one another before all are written; finish()
    // throws if one stays unwritten.
    const int cid_font = file.reserve(), descriptor = file.reserve(), file_object = file.reserve(),
              to_unicode = file.reserve();
    std::string& out = file.text();

    file.begin_object(type0);
    out += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
           " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid_font) +
           " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>";
    file.end_object();

    file.begin_object(cid_font);
    // The identity map works because the subset's glyph i is the one listed for code i.
    out += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
           " /FontDescriptor " +
           std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W [0 [";
    {
        // Written in place: a number and a space per code at most, cut to length after.
        const std::size_t start = out.size();
        out.resize(start + widths_.size() * (syntax::max_number_chars + 1));
        char* const first = out.data() + start;
        char* p = first;
        for (const double width : widths_) {
            if (p != first) *p++ = ' ';
            p = syntax::put_number(p, width);
        }
        out.resize(static_cast<std::size_t>(p - out.data()));
    }
    out += "]] >>";
    file.end_object();

    file.begin_object(descriptor);
    out += "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out += ' ';
        syntax::number(out, f.bbox()[static_cast<std::size_t>(i)], 0);
    }
    out += "] /ItalicAngle ";
    syntax::number(out, f.italic_angle());
    out += " /Ascent ";
    syntax::number(out, f.ascent(), 0);
    out += " /Descent ";
    syntax::number(out, f.descent(), 0);
    out += " /CapHeight ";
    syntax::number(out, f.cap_height(), 0);
    out += " /StemV 80 /FontFile2 " + std::to_string(file_object) + " 0 R >>";
    file.end_object();

    file.stream(file_object, "/Length1 " + std::to_string(font_file.size()), font_file);
    file.stream(to_unicode, "", to_unicode_cmap(characters_));
}

}  // namespace orvelin::reports::pdf
