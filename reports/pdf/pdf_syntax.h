#pragma once
// Pieces of PDF syntax the writer puts together: numbers and text strings.

#include <string>
#include <string_view>

namespace orvelin::reports::pdf::syntax {

// `v` with at most `decimals` (0 to 6) decimals and no trailing zeros ("12.5", "0", "-3.142").
// Values that are not finite or beyond +-1e12 are written as 0; the canvas refuses them before
// they get here.
void number(std::string& out, double v, int decimals = 3);
// The same written at `out`, which has room for max_number_chars; returns the end.
inline constexpr int max_number_chars = 21;  // a sign, 13 digits, a point and 6 decimals
char* put_number(char* out, double v, int decimals = 3);

// Each code point of the UTF-8 text `text` (stray bytes read as U+FFFD), in order.
template <typename Visit>
void for_each_code_point(std::string_view text, Visit&& visit);

// A text string for the document information: UTF-16BE with its byte order mark, in hex.
void text_string(std::string& out, std::string_view utf8_text);

// Four hex digits of `v` at `out`; returns the end.
char* put_hex4(char* out, unsigned v);

// `c` in UTF-16BE as hex digits at `out`, which has room for eight: four, or eight for a
// surrogate pair. Returns the end.
char* put_utf16_hex(char* out, char32_t c);

}  // namespace orvelin::reports::pdf::syntax

#include "common/utf8.h"

template <typename Visit>
void orvelin::reports::pdf::syntax::for_each_code_point(std::string_view text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(text, i, c);
        if (n == 0) {
            visit(U'\uFFFD');
            i += 1;
        } else {
            visit(c);
            i += n;
        }
    }
}
