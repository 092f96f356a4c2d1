#include "reports/pdf/pdf_syntax.h"

#include <cmath>

namespace orvelin::reports::pdf::syntax {

void number(std::string& out, double v, int decimals) {
    // Fixed point by hand: the general formatter is a tenth of a card's time, and page numbers
    // never need more than a few decimals of values well inside +-1e12.
    static constexpr double scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    const double scale = scales[decimals];
    if (!std::isfinite(v) || std::fabs(v) >= 1e12) v = 0;
    const double scaled = v * scale;
    long long n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (n < 0) {
        out += '-';
        n = -n;
    }
    const long long unit = static_cast<long long>(scale);
    long long whole = n / unit, fraction = n % unit;
    char digits[24];
    int at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    out.append(digits + at, sizeof digits - static_cast<std::size_t>(at));
    if (fraction == 0) return;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    out += '.';
    at = sizeof digits;
    for (int i = 0; i < decimals; ++i) {
        digits[--at] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.append(digits + at, sizeof digits - static_cast<std::size_t>(at));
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
