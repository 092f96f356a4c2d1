/*
 * Splits a TrueType file into views of its tables and builds a new file from a set of tables.
 * read_tables checks the directory against the data and copies no table bytes, so the caller's
 * buffer must outlive the result. write_font writes the header and directory first, then the
 * padded tables, and sets the whole-font checksum last, once the other sums are known.
 */
#include "reports/pdf/sfnt.h"

#include <algorithm>

namespace orvelin::reports::pdf::sfnt {
namespace {

// Adds big-endian 32-bit words, wrapping on overflow. One to three left-over bytes fill a last
// word from its high end, as if zeros followed: 41 42 43 44 45 gives 0x41424344 + 0x45000000 =
// 0x86424344.
std::uint32_t checksum(std::string_view data) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= data.size(); i += 4) sum += get32(data, i);
    std::uint32_t last = 0;
    for (int shift = 24; i < data.size(); ++i, shift -= 8) {
        last |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << shift;
    }
    return sum + last;
}

}  // namespace

std::optional<std::vector<Table>> read_tables(std::string_view ttf) {
    if (ttf.size() < 12) return std::nullopt;
    const std::uint32_t version = get32(ttf, 0);
    if (version != 0x00010000 && version != tag("true")) return std::nullopt;
    const std::size_t count = get16(ttf, 4);
    if (12 + 16 * count > ttf.size()) return std::nullopt;
    std::vector<Table> tables;
    tables.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * i;
        const std::uint32_t t = get32(ttf, at);
        const std::size_t offset = get32(ttf, at + 8), length = get32(ttf, at + 12);
        // The offset is tested first, so the subtraction cannot wrap.
        if (offset > ttf.size() || length > ttf.size() - offset) return std::nullopt;
        if (find(tables, t) != nullptr) return std::nullopt;
        tables.push_back({t, ttf.substr(offset, length)});
    }
    return tables;
}

const Table* find(const std::vector<Table>& tables, std::uint32_t t) {
    for (const Table& table : tables) {
        if (table.tag == t) return &table;
    }
    return nullptr;
}

std::string write_font(std::vector<Table> tables) {
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const std::size_t count = tables.size();
    std::uint32_t power = 1, log2 = 0;
    // Finds the largest power of two not above the count: 10 tables give 8 and log2 3, so the
    // fields below hold 128, 3 and 32.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::size_t total = 12 + 16 * count;
    for (const Table& t : tables) total += (t.data.size() + 3) / 4 * 4;
    std::string out;
    out.reserve(total);
    add32(out, 0x00010000);
    add16(out, static_cast<std::uint32_t>(count));
    add16(out, power * 16);
    add16(out, log2);
    add16(out, static_cast<std::uint32_t>(count * 16 - power * 16));
    std::size_t offset = 12 + 16 * count;
    std::optional<std::size_t> head_offset;
    // The whole font's checksum: every table starts on a four-byte boundary and is padded with
    // zeros, so it is the sum of the table checksums and that of the header and directory.
    std::uint32_t font_sum = 0;
    for (const Table& t : tables) {
        // 'head' is summed with its whole-font checksum taken as zero.
        std::uint32_t sum = checksum(t.data);
        if (t.tag == tag("head") && t.data.size() >= 12) {
            sum -= get32(t.data, 8);
            head_offset = offset;
        }
        font_sum += sum;
        add32(out, t.tag);
        add32(out, sum);
        add32(out, static_cast<std::uint32_t>(offset));
        add32(out, static_cast<std::uint32_t>(t.data.size()));
        offset += (t.data.size() + 3) / 4 * 4;
    }
    // Must run before any table is appended, while `out` holds just the header and directory.
    font_sum += checksum(out);
    for (const Table& t : tables) {
        out.append(t.data);
        out.resize((out.size() + 3) / 4 * 4, '\0');
    }
    // Overwrites the old value copied with the table. The sums took this word as zero, so storing
    // the difference makes the whole file add up to 0xB1B0AFBA.
    if (head_offset) put32(out, *head_offset + 8, 0xB1B0AFBAu - font_sum);
    return out;
}

}  // namespace orvelin::reports::pdf::sfnt
