#include "reports/pdf/text_case.h"

#include <initializer_list>

#include "common/utf8.h"

namespace orvelin::reports::pdf {
namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool odd(char32_t c) { return (c & 1) != 0; }

// Upper case of one code point, written to `out`. The mapping is Unicode's SpecialCasing +
// UnicodeData upper case (no locale) for the Latin, Greek, Cyrillic and Armenian blocks and
// the Latin ligatures; that covers every name a class list holds in practice. Characters of
// other blocks are left as they are. Kept as a table here rather than pulling in ICU for
// one function.
void append_upper(std::string& out, char32_t c) {
    auto put = [&](std::initializer_list<char32_t> cs) {
        for (char32_t x : cs) utf8::append(out, x);
    };
    char32_t u = c;
    if (in(c, 'a', 'z')) {
        u = c - 32;
    } else if (c < 0x80) {
        u = c;
    } else if (c == 0xB5) {
        u = 0x39C;
    } else if (c == 0xDF) {
        return put({'S', 'S'});
    } else if (in(c, 0xE0, 0xFE) && c != 0xF7) {
        u = c - 32;
    } else if (c == 0xFF) {
        u = 0x178;
    } else if (in(c, 0x100, 0x17F)) {  // Latin Extended-A
        if (c == 0x131) {
            u = 'I';  // dotless i
        } else if (c == 0x149) {
            return put({0x2BC, 'N'});
        } else if (c == 0x17F) {
            u = 'S';
        } else if ((in(c, 0x101, 0x12F) || in(c, 0x133, 0x137) || in(c, 0x14B, 0x177)) && odd(c)) {
            u = c - 1;
        } else if ((in(c, 0x13A, 0x148) || in(c, 0x17A, 0x17E)) && !odd(c)) {
            u = c - 1;
        }
    } else if (in(c, 0x180, 0x24F)) {  // Latin Extended-B, the letters with simple pairs
        if (c == 0x180)
            u = 0x243;
        else if (c == 0x1C5 || c == 0x1C6)
            u = 0x1C4;
        else if (c == 0x1C8 || c == 0x1C9)
            u = 0x1C7;
        else if (c == 0x1CB || c == 0x1CC)
            u = 0x1CA;
        else if (in(c, 0x1CE, 0x1DC) && !odd(c))
            u = c - 1;
        else if (c == 0x1DD)
            u = 0x18E;
        else if (in(c, 0x1DF, 0x1EF) && odd(c))
            u = c - 1;
        else if (c == 0x1F0)
            return put({'J', 0x30C});
        else if (c == 0x1F2 || c == 0x1F3)
            u = 0x1F1;
        else if (c == 0x1F5)
            u = 0x1F4;
        else if ((in(c, 0x1F9, 0x21F) || in(c, 0x223, 0x233) || in(c, 0x247, 0x24F)) && odd(c))
            u = c - 1;
    } else if (c == 0x253) {
        u = 0x181;
    } else if (c == 0x254) {
        u = 0x186;
    } else if (c == 0x259) {
        u = 0x18F;  // schwa (Azerbaijani)
    } else if (c == 0x25B) {
        u = 0x190;
    } else if (in(c, 0x370, 0x3FF)) {  // Greek
        if (c == 0x390) return put({0x399, 0x308, 0x301});
        if (c == 0x3B0) return put({0x3A5, 0x308, 0x301});
        if (c == 0x3AC)
            u = 0x386;
        else if (in(c, 0x3AD, 0x3AF))
            u = c - 37;
        else if (c == 0x3C2)
            u = 0x3A3;
        else if (in(c, 0x3B1, 0x3CB))
            u = c - 32;
        else if (c == 0x3CC)
            u = 0x38C;
        else if (c == 0x3CD || c == 0x3CE)
            u = c - 63;
    } else if (in(c, 0x400, 0x52F)) {  // Cyrillic and its supplement
        if (in(c, 0x430, 0x44F))
            u = c - 32;
        else if (in(c, 0x450, 0x45F))
            u = c - 80;
        else if ((in(c, 0x461, 0x481) || in(c, 0x48B, 0x4BF) || in(c, 0x4D1, 0x52F)) && odd(c))
            u = c - 1;
        else if (in(c, 0x4C2, 0x4CE) && !odd(c))
            u = c - 1;
        else if (c == 0x4CF)
            u = 0x4C0;
    } else if (in(c, 0x561, 0x586)) {  // Armenian
        u = c - 48;
    } else if (c == 0x587) {
        return put({0x535, 0x552});
    } else if (in(c, 0x1E00, 0x1EFF)) {  // Latin Extended Additional
        if (c == 0x1E96) return put({'H', 0x331});
        if (c == 0x1E97) return put({'T', 0x308});
        if (c == 0x1E98) return put({'W', 0x30A});
        if (c == 0x1E99) return put({'Y', 0x30A});
        if (c == 0x1E9A) return put({'A', 0x2BE});
        if (c == 0x1E9B)
            u = 0x1E60;
        else if ((in(c, 0x1E01, 0x1E95) || in(c, 0x1EA1, 0x1EFF)) && odd(c))
            u = c - 1;
    } else if (in(c, 0xFB00, 0xFB06)) {  // ligatures
        switch (c) {
            case 0xFB00:
                return put({'F', 'F'});
            case 0xFB01:
                return put({'F', 'I'});
            case 0xFB02:
                return put({'F', 'L'});
            case 0xFB03:
                return put({'F', 'F', 'I'});
            case 0xFB04:
                return put({'F', 'F', 'L'});
            default:
                return put({'S', 'T'});
        }
    } else if (in(c, 0xFF41, 0xFF5A)) {  // full-width Latin
        u = c - 32;
    }
    utf8::append(out, u);
}

}  // namespace

std::string unicode_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(text, i, c);
        if (n == 0) {  // not UTF-8: keep the byte
            out += text[i];
            i += 1;
            continue;
        }
        append_upper(out, c);
        i += n;
    }
    return out;
}

}  // namespace orvelin::reports::pdf
