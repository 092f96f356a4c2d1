/*
 * Checks a font's tables once at loading, then answers glyph, metric and outline queries from the
 * same bytes. Both constructors first store the bytes in the object and then call load, which
 * keeps views into them and opens a FreeType face over them. The query methods index the tables on
 * the strength of load's checks. Outlines without hinting are made on demand and gathered in one
 * buffer shared under a mutex.
 */
#include "reports/pdf/truetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "reports/pdf/font_strip.h"
#include "reports/pdf/pdf_error.h"

namespace orvelin::reports::pdf {

using sfnt::get16;
using sfnt::get32;
using sfnt::tag;

namespace {

// Reads a two's complement value: 0xFF38 becomes -200.
double signed16(std::string_view s, std::size_t at) {
    return static_cast<std::int16_t>(get16(s, at));
}

// Letters, digits and '-' only: the name goes into the PDF as a name object.
std::string clean_name(const char* name) {
    std::string out;
    // A null name skips the loop and ends as "Font", as does a name with no usable character;
    // "Arial,Bold" becomes "ArialBold".
    for (const char* p = name; p != nullptr && *p != '\0'; ++p) {
        const char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-') {
            out += c;
        }
    }
    return out.empty() ? "Font" : out;
}

}  // namespace

TrueTypeFont::TrueTypeFont(FT_Library library, std::string_view bytes, const std::string& name)
    : copy_(bytes) {
    // Reads the member, not the parameter, because the table views must point at bytes this object
    // owns.
    load(library, copy_, name);
}

TrueTypeFont::TrueTypeFont(FT_Library library, MappedFile file, const std::string& name)
    : mapped_(std::move(file)) {
    load(library, mapped_.bytes(), name);
}

void TrueTypeFont::load(FT_Library library, std::string_view bytes, const std::string& name) {
    // The tables are views into the font's bytes, which stay put.
    std::optional<std::vector<sfnt::Table>> tables = sfnt::read_tables(bytes);
    if (!tables) throw PdfError("Yazı tipi TrueType değil ya da bozuk: " + name);
    tables_ = std::move(*tables);

    auto bad = [&](const char* why) {
        return PdfError("Yazı tipi okunamadı: " + name + " (" + why + ")");
    };
    const std::string_view head = table(tag("head")), hhea = table(tag("hhea")),
                           maxp = table(tag("maxp"));
    // A missing table comes back empty. For loca and hmtx the size checks below then fail; an
    // empty glyf passes only if every loca offset is 0.
    glyf_ = table(tag("glyf"));
    loca_ = table(tag("loca"));
    hmtx_ = table(tag("hmtx"));
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6) throw bad("head/hhea/maxp");
    units_per_em_ = get16(head, 18);
    if (units_per_em_ < 16) throw bad("unitsPerEm");
    if (get16(head, 50) > 1) throw bad("loca biçimi");
    long_loca_ = get16(head, 50) == 1;
    glyph_count_ = get16(maxp, 4);
    metric_count_ = get16(hhea, 34);
    // At least one full metric record must exist, since advance_units falls back on the last one.
    if (glyph_count_ == 0 || metric_count_ == 0 || metric_count_ > glyph_count_) {
        throw bad("maxp/hhea");
    }
    // Full records take four bytes, the remaining glyphs two each: 100 glyphs with 40 records need
    // 160 + 120 = 280 bytes.
    if (hmtx_.size() < 4u * metric_count_ + 2u * (glyph_count_ - metric_count_)) throw bad("hmtx");
    const std::size_t entry = long_loca_ ? 4 : 2;
    if (loca_.size() < entry * (glyph_count_ + std::size_t{1})) throw bad("loca");
    std::size_t previous = 0;
    // Runs one entry past the last glyph, as each glyph ends where the next begins. Offsets that
    // never fall and stay inside glyf let glyph_data subtract them unchecked. The short form
    // stores half the offset.
    for (std::size_t g = 0; g <= glyph_count_; ++g) {
        const std::size_t at = long_loca_ ? get32(loca_, 4 * g) : 2u * get16(loca_, 2 * g);
        if (at < previous || at > glyf_.size()) throw bad("loca");
        previous = at;
    }

    const double scale = 1000.0 / units_per_em_;
    bbox_ = {signed16(head, 36) * scale, signed16(head, 38) * scale, signed16(head, 40) * scale,
             signed16(head, 42) * scale};
    ascent_ = signed16(hhea, 4) * scale;
    descent_ = signed16(hhea, 6) * scale;
    // Stands in for the cap height unless OS/2 is version 2 or later and long enough to hold one.
    cap_height_ = ascent_;
    const std::string_view os2 = table(tag("OS/2"));
    if (os2.size() >= 90 && get16(os2, 0) >= 2) cap_height_ = signed16(os2, 88) * scale;
    const std::string_view post = table(tag("post"));
    // A signed 16.16 fixed-point number: 0xFFF40000 gives -12 degrees.
    if (post.size() >= 8) italic_angle_ = static_cast<std::int32_t>(get32(post, 4)) / 65536.0;

    // FreeType does not copy the buffer, so the bytes must stay in place until the face is
    // released.
    FT_Error err = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                      static_cast<FT_Long>(bytes.size()), 0, &face_);
    if (err != 0) {
        face_ = nullptr;
        throw PdfError("Yazı tipi yüklenemedi: " + name + " (FreeType hata kodu " +
                       std::to_string(err) + ")");
    }
    if (!FT_IS_SFNT(face_) || !FT_IS_SCALABLE(face_) || face_->charmap == nullptr) {
        // The destructor does not run when a constructor throws, so the face is released here.
        FT_Done_Face(face_);
        throw bad("karakter tablosu");
    }
    postscript_name_ = clean_name(FT_Get_Postscript_Name(face_));
    // Comes last because look_up needs both the face and glyph_count_.
    for (char32_t c = 0; c < low_glyphs_.size(); ++c) low_glyphs_[c] = look_up(c);
}

TrueTypeFont::~TrueTypeFont() { FT_Done_Face(face_); }

std::uint16_t TrueTypeFont::look_up(char32_t c) const {
    const FT_UInt g = FT_Get_Char_Index(face_, c);
    // An index beyond the checked glyph count becomes 0, so a result always fits the tables.
    return g < glyph_count_ ? static_cast<std::uint16_t>(g) : 0;
}

std::uint16_t TrueTypeFont::advance_units(std::uint16_t glyph) const {
    // Glyphs past the full records share the last advance: with 40 records, glyph 70 reads record
    // 39, at byte 156.
    const std::size_t g = glyph < metric_count_ ? glyph : metric_count_ - 1u;
    return get16(hmtx_, 4 * g);
}

std::int16_t TrueTypeFont::left_side_bearing(std::uint16_t glyph) const {
    if (glyph < metric_count_) return static_cast<std::int16_t>(get16(hmtx_, 4u * glyph + 2));
    // The two-byte bearings follow the full records: with 40 records, glyph 70 reads byte 160 + 60
    // = 220. The glyph must be below glyph_count_.
    return static_cast<std::int16_t>(
        get16(hmtx_, 4u * metric_count_ + 2u * (glyph - metric_count_)));
}

double TrueTypeFont::advance(std::uint16_t glyph) const {
    return advance_units(glyph) * 1000.0 / units_per_em_;
}

std::string_view TrueTypeFont::glyph_data(std::uint16_t glyph) const {
    if (glyph >= glyph_count_) return {};
    auto at = [&](std::size_t g) -> std::size_t {
        return long_loca_ ? get32(loca_, 4 * g) : 2u * get16(loca_, 2 * g);
    };
    const std::size_t start = at(glyph);
    return glyf_.substr(start, at(glyph + 1u) - start);
}

void TrueTypeFont::append_glyph_without_hinting(std::uint16_t glyph, std::string& out) const {
    const std::string_view data = glyph_data(glyph);
    if (data.empty()) return;
    // Held until the copy into `out` is done, since another thread's glyph could make stripped_
    // reallocate.
    const std::lock_guard lock(stripped_mutex_);
    if (stripped_spans_.empty()) stripped_spans_.resize(glyph_count_);
    Span& span = stripped_spans_[glyph];  // glyph_data() was empty past the last glyph
    if (!span.done) {
        const std::size_t at = stripped_.size();
        if (!pdf::append_glyph_without_hinting(data, stripped_)) {
            // Drops whatever the failed call appended. The span stays not done, so a later request
            // tries again.
            stripped_.resize(at);
            throw PdfError("Yazı tipi okunamadı: " + postscript_name_ + " (bozuk glif " +
                           std::to_string(glyph) + ")");
        }
        // Positions are stored rather than pointers, as the buffer may move when it grows.
        span = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(stripped_.size() - at),
                true};
    }
    out.append(stripped_, span.at, span.size);
}

std::string_view TrueTypeFont::table(std::uint32_t t) const {
    const sfnt::Table* found = sfnt::find(tables_, t);
    return found == nullptr ? std::string_view{} : found->data;
}

}  // namespace orvelin::reports::pdf
