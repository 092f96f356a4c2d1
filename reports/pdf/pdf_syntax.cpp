#include "reports/pdf/pdf_syntax.h"

#include <charconv>
#include <cmath>

namespace orvelin::reports::pdf::syntax {

namespace {

constexpr long long scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// `n`, the value times 10^Decimals, as "[-]whole[.fraction]" without trailing zeros, in one
// append. The scale is fixed at compile time, so the divisions become multiplications.
template <int Decimals>
void fixed_point(std::string& out, long long n) {
    constexpr auto unit = static_cast<unsigned long long>(scales[Decimals]);
    char buffer[48];
    char* p = buffer;
    if (n < 0) *p++ = '-';
    const unsigned long long magnitude =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    p = std::to_chars(p, buffer + sizeof buffer, magnitude / unit).ptr;
    if constexpr (Decimals > 0) {
        unsigned long long fraction = magnitude % unit;
        if (fraction != 0) {
            int digits = Decimals;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
            *p++ = '.';
            for (int i = digits; i-- > 0;) {
                p[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            p += digits;
        }
    }
    out.append(buffer, static_cast<std::size_t>(p - buffer));
}

}  // namespace

void number(std::string& out, double v, int decimals) {
    // Fixed point by hand: the general formatter is a tenth of a card's time, and page numbers
    // never need more than a few decimals of values well inside +-1e12.
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    if (!std::isfinite(v) || std::fabs(v) >= 1e12) v = 0;
    const double scaled = v * static_cast<double>(scales[decimals]);
    const auto n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    switch (decimals) {
        case 0:
            return fixed_point<0>(out, n);
        case 1:
            return fixed_point<1>(out, n);
        case 2:
            return fixed_point<2>(out, n);
        case 3:
            return fixed_point<3>(out, n);
        case 4:
            return fixed_point<4>(out, n);
        case 5:
            return fixed_point<5>(out, n);
        default:
            return fixed_point<6>(out, n);
    }
}

void hex4(std::string& out, unsigned v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[v >> 12 & 0xF];
    out += digits[v >> 8 & 0xF];
    out += digits[v >> 4 & 0xF];
    out += digits[v & 0xF];
}

void utf16_hex(std::string& out, char32_t c) {
    if (c >= 0x10000) {
        hex4(out, 0xD800 + ((c - 0x10000) >> 10));
        hex4(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        hex4(out, c);
    }
}

void text_string(std::string& out, std::string_view utf8_text) {
    out += "<FEFF";
    for_each_code_point(utf8_text, [&](char32_t c) { utf16_hex(out, c); });
    out += '>';
}

}  // namespace orvelin::reports::pdf::syntax
