#pragma once
// One font as one document uses it: every character drawn gets a glyph code of its own, so that
// the embedded subset holds just those glyphs and text copied out of the PDF is exactly the text
// drawn.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reports/pdf/pdf_file.h"
#include "reports/pdf/truetype_font.h"

namespace orvelin::reports::pdf {

class FontUse {
  public:
    explicit FontUse(std::shared_ptr<const TrueTypeFont> font);

    const TrueTypeFont* font() const { return font_.get(); }

    // Appends the glyph codes of `text` (UTF-8; stray bytes as U+FFFD) as hex digits and
    // returns its advance in thousandths of the font size.
    double encode(std::string_view text, std::string& hex);
    // The advance of `text` in thousandths of the font size.
    double measure(std::string_view text) const;

    // Writes the font's objects; `type0` is the number reserved for the font dictionary that
    // the pages name.
    void write(PdfFile& file, int type0) const;

  private:
    // The code of `c`, given one the first time it is drawn.
    std::uint16_t code_for(char32_t c) {
        if (c < low_codes_.size() && low_codes_[c] != 0) return low_codes_[c];
        return new_code_for(c);
    }
    std::uint16_t new_code_for(char32_t c);

    std::shared_ptr<const TrueTypeFont> font_;
    std::vector<char32_t> characters_{0};   // by glyph code; code 0 is the missing-glyph box
    std::vector<std::uint16_t> glyphs_{0};  // the font's glyph for each code
    std::vector<double> widths_;            // each code's advance, in thousandths of the size
    std::array<std::uint16_t, 0x600> low_codes_{};         // 0: not given a code yet
    std::unordered_map<char32_t, std::uint16_t> code_of_;  // the other characters
};

}  // namespace orvelin::reports::pdf
