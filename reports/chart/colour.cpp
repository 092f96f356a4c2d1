/*
 * Turns a colour string into fractions, checking its length and "#" before any digit is indexed.
 */
#include "reports/chart/colour.h"

#include <stdexcept>
#include <string>

namespace orvelin::reports::chart {

Rgb hex(std::string_view text) {
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("Geçersiz renk: " + std::string(text));
    };
    if (text.size() != 7 || text[0] != '#') {
        throw std::invalid_argument("Geçersiz renk: " + std::string(text));
    }
    // Two digits give 0 to 255: "80" is 8 * 16 + 0 = 128, which becomes about 0.502.
    auto channel = [&](std::size_t at) {
        return (digit(text[at]) * 16 + digit(text[at + 1])) / 255.0;
    };
    return {channel(1), channel(3), channel(5)};
}

}  // namespace orvelin::reports::chart
