#pragma once
// The table container of TrueType fonts: big-endian fields, the table directory, checksums.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelin::reports::pdf::sfnt {

// Four-letter table tag as a number ('glyf' -> 0x676C7966).
constexpr std::uint32_t tag(const char (&t)[5]) {
    return std::uint32_t(static_cast<unsigned char>(t[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(t[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(t[2])) << 8 |
           std::uint32_t(static_cast<unsigned char>(t[3]));
}

// Callers check the bounds.
inline std::uint16_t get16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) << 8 |
                                      static_cast<unsigned char>(s[at + 1]));
}
inline std::uint32_t get32(std::string_view s, std::size_t at) {
    return static_cast<std::uint32_t>(get16(s, at)) << 16 | get16(s, at + 2);
}
inline void add16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v >> 8 & 0xFF);
    s += static_cast<char>(v & 0xFF);
}
inline void add32(std::string& s, std::uint32_t v) {
    add16(s, v >> 16);
    add16(s, v & 0xFFFF);
}
inline void put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v >> 8 & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
}
inline void put32(std::string& s, std::size_t at, std::uint32_t v) {
    put16(s, at, v >> 16);
    put16(s, at + 2, v & 0xFFFF);
}

struct Table {
    std::uint32_t tag;
    std::string_view data;
};

// The tables of a single TrueType-outline font; nullopt when the directory is malformed
// (a table outside the data, a tag twice) or the font is of another kind.
std::optional<std::vector<Table>> read_tables(std::string_view ttf);

const Table* find(const std::vector<Table>& tables, std::uint32_t t);

// A font file of `tables` (any order; written sorted by tag) with table checksums and the
// whole-font checksum in 'head' set.
std::string write_font(std::vector<Table> tables);

}  // namespace orvelin::reports::pdf::sfnt
