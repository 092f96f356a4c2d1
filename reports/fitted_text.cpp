#include "reports/fitted_text.h"

#include <cmath>
#include <vector>

#include "common/utf8.h"

namespace orvelin::reports {
namespace {

constexpr std::string_view ellipsis = "…";

// Byte offsets of the character boundaries of `text` after its first character, ending with its
// size; a byte that is not UTF-8 counts as one character.
std::vector<std::size_t> character_ends(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(text, i, c);
        i += n == 0 ? 1 : n;
        ends.push_back(i);
    }
    return ends;
}

std::string cut_form(std::string_view fixed, std::string_view kept) {
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    std::string out(fixed);
    out += kept;
    out += ellipsis;
    return out;
}

}  // namespace

FittedText fit_to_width(pdf::Canvas& c, const std::string& font, double size, double floor,
                        double max_width, std::string_view fixed, std::string_view shrinkable) {
    std::string whole(fixed);
    whole += shrinkable;
    c.set_font(font, size);
    const double width = c.text_width(whole);
    if (width <= max_width) return {whole, size};

    // Advance widths grow in proportion to the size: the size that fits, a tenth of a point
    // below the exact one so that rounding never pushes it past the frame.
    const double fitting = std::floor(size * max_width / width * 10) / 10;
    if (fitting >= floor) {
        c.set_font(font, fitting);
        return {whole, fitting};
    }

    // At the floor size: the longest start of `shrinkable` that fits with the "…".
    c.set_font(font, floor);
    const std::vector<std::size_t> ends = character_ends(shrinkable);
    std::size_t lo = 0, hi = ends.size();  // characters kept: lo fits (or is none), hi does not
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (c.text_width(cut_form(fixed, shrinkable.substr(0, ends[mid - 1]))) <= max_width)
            lo = mid;
        else
            hi = mid;
    }
    const std::size_t kept_bytes = lo == 0 ? 0 : ends[lo - 1];
    return {cut_form(fixed, shrinkable.substr(0, kept_bytes)), floor};
}

}  // namespace orvelin::reports
