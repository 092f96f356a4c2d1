#pragma once
// UTF-8 of single code points and the counting of characters: the one encoder, decoder and
// counter of the program. Header-only and
// standard library only, so that every module (the workbook store included) can use it without
// linking anything; a few lines here rather than a library for a handful of functions.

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

// True for a byte that continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
inline bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The characters of UTF-8 text: its bytes that are not continuation bytes.
inline std::size_t code_points(std::string_view s) {
    std::size_t n = 0;
    for (const char b : s) n += is_continuation(b) ? 0 : 1;
    return n;
}

// Byte length of the first `n` characters of `s` (all of `s` when it has fewer).
inline std::size_t prefix_bytes(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        if (!is_continuation(s[i])) {
            if (seen == n) break;
            ++seen;
        }
    }
    return i;
}

// UTF-16 code units of the character that `byte` starts: 0 for a continuation byte, 2 for the
// lead byte of a four-byte sequence (a surrogate pair), else 1.
inline std::size_t utf16_units(char byte) {
    if (is_continuation(byte)) return 0;
    return static_cast<unsigned char>(byte) >= 0xF0 ? 2 : 1;
}

// UTF-16 code units of UTF-8 text, the length spreadsheet programs count in.
inline std::size_t utf16_units(std::string_view s) {
    std::size_t n = 0;
    for (const char b : s) n += utf16_units(b);
    return n;
}

}  // namespace orvelin::utf8
