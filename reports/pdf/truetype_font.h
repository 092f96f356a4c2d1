#pragma once
// A TrueType font held in memory for measuring text and embedding subsets of it in PDFs.
// Character lookup goes through FreeType; glyph data, metrics and tables are read from the
// font's own bytes, with every offset checked against the data.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "reports/pdf/sfnt.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace orvelin::reports::pdf {

class TrueTypeFont {
  public:
    // Loads the font file mapped as `file`, keeping the mapping. Throws PdfError naming `name`
    // when its bytes are not a single TrueType-outline font whose tables can be read; a glyph's
    // own data is checked when it is embedded (see font_subset.h).
    TrueTypeFont(FT_Library library, MappedFile file, const std::string& name);
    // The same with a copy of `bytes`.
    TrueTypeFont(FT_Library library, std::string_view bytes, const std::string& name);
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // The glyph of a character, 0 (the missing-glyph box) when the font has none.
    std::uint16_t glyph_for(char32_t c) const {
        return c < low_glyphs_.size() ? low_glyphs_[c] : look_up(c);
    }
    // Advance width in thousandths of the font size, unhinted.
    double advance(std::uint16_t glyph) const;
    // Left side bearing in font units.
    std::int16_t left_side_bearing(std::uint16_t glyph) const;
    std::uint16_t advance_units(std::uint16_t glyph) const;

    // The outline data of a glyph as the font holds it, hinting included (empty for a glyph
    // without outline, as the space).
    std::string_view glyph_data(std::uint16_t glyph) const;
    // Appends the glyph's data without its hinting (see font_strip.h). Each glyph is stripped
    // at its first use and kept for the font's later documents: the cards of a run share most
    // of their glyphs. Throws PdfError naming the font when the glyph's data is malformed.
    // Safe to call from more than one thread.
    void append_glyph_without_hinting(std::uint16_t glyph, std::string& out) const;
    // A table's bytes, empty when the font has no such table.
    std::string_view table(std::uint32_t tag) const;

    std::uint16_t glyph_count() const { return glyph_count_; }
    const std::string& postscript_name() const { return postscript_name_; }
    // In thousandths of the font size.
    const std::array<double, 4>& bbox() const { return bbox_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double cap_height() const { return cap_height_; }
    double italic_angle() const { return italic_angle_; }

  private:
    void load(FT_Library library, std::string_view bytes, const std::string& name);
    std::uint16_t look_up(char32_t c) const;  // through the font's character map
    MappedFile mapped_;                       // the font's bytes: mapped_ or copy_
    std::string copy_;
    FT_Face face_ = nullptr;
    std::vector<sfnt::Table> tables_;
    std::string_view glyf_, loca_, hmtx_;
    bool long_loca_ = false;
    std::uint16_t glyph_count_ = 0, metric_count_ = 0, units_per_em_ = 1000;
    std::array<std::uint16_t, 0x600> low_glyphs_{};  // the common characters, looked up once
    std::string postscript_name_;
    // The glyphs stripped so far, one after another, and where each one is (by glyph number;
    // made at the first use).
    struct Span {
        std::uint32_t at = 0, size = 0;
        bool done = false;
    };
    mutable std::mutex stripped_mutex_;
    mutable std::string stripped_;
    mutable std::vector<Span> stripped_spans_;
    std::array<double, 4> bbox_{};
    double ascent_ = 0, descent_ = 0, cap_height_ = 0, italic_angle_ = 0;
};

}  // namespace orvelin::reports::pdf
