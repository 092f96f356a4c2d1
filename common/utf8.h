#pragma once
// UTF-8 of single code points: the one encoder and decoder of the program. Header-only and
// standard library only, so that every module (the workbook store included) can use it without
// linking anything; a few lines here rather than a library for two functions.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvelin::utf8 {

// Appends `c` (at most U+10FFFF) to `out` as UTF-8. Surrogates are written as they are; callers
// that must not produce them replace them first.
inline void append(std::string& out, char32_t c) {
    auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at s[i] (i < s.size()), with its code point in `c`; 0 when
// the bytes there are not one: a stray continuation byte, a bad lead byte, a truncated sequence,
// an overlong form, a surrogate or a value beyond U+10FFFF. `c` is left alone then.
inline std::size_t decode(std::string_view s, std::size_t i, char32_t& c) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    const std::size_t n = lead > 0xF4    ? 0
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    if (n == 0 || n > s.size() - i) return 0;
    char32_t v = lead & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        v = (v << 6) | (next & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    c = v;
    return n;
}

}  // namespace orvelin::utf8
