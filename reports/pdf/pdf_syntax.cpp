#include "reports/pdf/pdf_syntax.h"

#include <array>
#include <cmath>
#include <cstring>

namespace orvelin::reports::pdf::syntax {

namespace {

constexpr long long scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// "00" to "99": the digits go down two at a time.
constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void put_pair(char* at, unsigned long long v) { std::memcpy(at, digit_pairs.data() + 2 * v, 2); }

// `v`'s digits at `p`, from the right (`p` + `count` is the end): two at a time.
void put_digits(char* p, int count, unsigned long long v) {
    char* q = p + count;
    for (; count >= 2; count -= 2) {
        q -= 2;
        put_pair(q, v % 100);
        v /= 100;
    }
    if (count == 1) *--q = static_cast<char>('0' + v);
}

int digit_count(unsigned long long v) {
    int count = 1;
    for (; v >= 10; v /= 10) ++count;
    return count;
}

// `n`, the value times 10^Decimals, as "[-]whole[.fraction]" without trailing zeros, at `p`;
// returns the end. The scale is fixed at compile time, so the divisions become multiplications.
template <int Decimals>
char* fixed_point(char* p, long long n) {
    constexpr auto unit = static_cast<unsigned long long>(scales[Decimals]);
    if (n < 0) *p++ = '-';
    const unsigned long long magnitude =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    const unsigned long long whole = magnitude / unit;
    const int whole_digits = digit_count(whole);
    put_digits(p, whole_digits, whole);
    p += whole_digits;
    if constexpr (Decimals > 0) {
        const unsigned long long fraction = magnitude % unit;
        if (fraction != 0) {
            *p++ = '.';
            put_digits(p, Decimals, fraction);
            p += Decimals;
            while (p[-1] == '0') --p;
        }
    }
    return p;
}

}  // namespace

char* put_number(char* out, double v, int decimals) {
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

void number(std::string& out, double v, int decimals) {
    char buffer[max_number_chars];
    out.append(buffer, static_cast<std::size_t>(put_number(buffer, v, decimals) - buffer));
}

char* put_hex4(char* out, unsigned v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out[0] = digits[v >> 12 & 0xF];
    out[1] = digits[v >> 8 & 0xF];
    out[2] = digits[v >> 4 & 0xF];
    out[3] = digits[v & 0xF];
    return out + 4;
}

char* put_utf16_hex(char* out, char32_t c) {
    if (c < 0x10000) return put_hex4(out, c);
    out = put_hex4(out, 0xD800 + ((c - 0x10000) >> 10));
    return put_hex4(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
}

void text_string(std::string& out, std::string_view utf8_text) {
    out += "<FEFF";
    for_each_code_point(utf8_text, [&](char32_t c) {
        char digits[8];
        out.append(digits, static_cast<std::size_t>(put_utf16_hex(digits, c) - digits));
    });
    out += '>';
}

}  // namespace orvelin::reports::pdf::syntax
