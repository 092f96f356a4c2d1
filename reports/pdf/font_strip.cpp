// Text is laid out and drawn unhinted (advance widths from 'hmtx', outlines as designed), so a
// font's hinting programs never run; yet cairo copies 'fpgm', 'prep', 'cvt ' and every glyph's
// instructions into each embedded subset, where they are about two thirds of the font data a
// card compresses and writes. Neither FreeType nor cairo can leave them out, so the font is
// rewritten once in memory before it is loaded: the same tables minus the hinting ones, and
// 'glyf' with each glyph's instructions removed ('loca' rebuilt to match).

#include "reports/pdf/font_strip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvelin::reports::pdf {
namespace {

using u8 = unsigned char;

std::uint16_t get16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<u8>(s[at]) << 8 | static_cast<u8>(s[at + 1]));
}

std::uint32_t get32(std::string_view s, std::size_t at) {
    return static_cast<std::uint32_t>(get16(s, at)) << 16 | get16(s, at + 2);
}

void add16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v >> 8 & 0xFF);
    s += static_cast<char>(v & 0xFF);
}

void add32(std::string& s, std::uint32_t v) {
    add16(s, v >> 16);
    add16(s, v & 0xFFFF);
}

void put32(std::string& s, std::size_t at, std::uint32_t v) {
    std::string bytes;
    add32(bytes, v);
    s.replace(at, 4, bytes);
}

constexpr std::uint32_t tag(const char (&t)[5]) {
    return static_cast<std::uint32_t>(static_cast<u8>(t[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<u8>(t[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<u8>(t[2])) << 8 | static_cast<u8>(t[3]);
}

// Hinting only (and a signature the rewrite would break).
bool left_out(std::uint32_t t) {
    return t == tag("fpgm") || t == tag("prep") || t == tag("cvt ") || t == tag("hdmx") ||
           t == tag("VDMX") || t == tag("LTSH") || t == tag("DSIG");
}

std::uint32_t checksum(std::string_view data) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= data.size(); i += 4) sum += get32(data, i);
    std::uint32_t last = 0;
    for (int shift = 24; i < data.size(); ++i, shift -= 8) {
        last |= static_cast<std::uint32_t>(static_cast<u8>(data[i])) << shift;
    }
    return sum + last;
}

struct Table {
    std::uint32_t tag;
    std::string_view data;
};

std::optional<std::vector<Table>> read_tables(std::string_view ttf) {
    if (ttf.size() < 12) return std::nullopt;
    const std::uint32_t version = get32(ttf, 0);
    if (version != 0x00010000 && version != tag("true")) return std::nullopt;
    const std::size_t count = get16(ttf, 4);
    if (12 + 16 * count > ttf.size()) return std::nullopt;
    std::vector<Table> tables;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * i;
        const std::uint32_t t = get32(ttf, at);
        const std::size_t offset = get32(ttf, at + 8), length = get32(ttf, at + 12);
        if (offset > ttf.size() || length > ttf.size() - offset) return std::nullopt;
        for (const Table& earlier : tables) {
            if (earlier.tag == t) return std::nullopt;
        }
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

// Appends glyph `g` without its instructions; false when its data is malformed.
bool append_stripped_glyph(std::string_view g, std::string& out) {
    if (g.size() < 10) return false;
    const auto contours = static_cast<std::int16_t>(get16(g, 0));
    if (contours >= 0) {
        // header, end points, instruction length and instructions, then flags and coordinates
        const std::size_t at = 10 + 2 * static_cast<std::size_t>(contours);
        if (at + 2 > g.size()) return false;
        const std::size_t flags_at = at + 2 + get16(g, at);
        const std::size_t points = contours == 0 ? 0 : get16(g, at - 2) + std::size_t{1};
        std::size_t end = flags_at, coordinate_bytes = 0;
        for (std::size_t point = 0; point < points;) {
            if (end >= g.size()) return false;
            const auto flag = static_cast<u8>(g[end++]);
            std::size_t repeat = 1;
            if ((flag & 0x08) != 0) {
                if (end >= g.size()) return false;
                repeat += static_cast<u8>(g[end++]);
            }
            const std::size_t x = (flag & 0x02) != 0 ? 1 : (flag & 0x10) != 0 ? 0 : 2;
            const std::size_t y = (flag & 0x04) != 0 ? 1 : (flag & 0x20) != 0 ? 0 : 2;
            coordinate_bytes += (x + y) * repeat;
            point += repeat;
            if (point > points) return false;
        }
        end += coordinate_bytes;
        if (end > g.size()) return false;
        out.append(g.substr(0, at));
        add16(out, 0);
        out.append(g.substr(flags_at, end - flags_at));
        return true;
    }
    // Composite: the components, then instructions when a component's flags say so.
    constexpr std::uint16_t words = 0x0001, scale = 0x0008, more = 0x0020, xy_scale = 0x0040,
                            two_by_two = 0x0080, instructions = 0x0100;
    out.append(g.substr(0, 10));
    std::size_t at = 10;
    std::uint16_t flags = 0;
    do {
        if (at + 4 > g.size()) return false;
        flags = get16(g, at);
        const std::size_t length = 4 + ((flags & words) != 0 ? 4 : 2) +
                                   ((flags & scale) != 0        ? 2
                                    : (flags & xy_scale) != 0   ? 4
                                    : (flags & two_by_two) != 0 ? 8
                                                                : 0);
        if (at + length > g.size()) return false;
        add16(out, flags & ~instructions);
        out.append(g.substr(at + 2, length - 2));
        at += length;
    } while ((flags & more) != 0);
    return true;
}

// 'glyf' and 'loca' without instructions, in the font's loca format; false when malformed.
bool rebuild_glyphs(std::string_view glyf, std::string_view loca, std::size_t glyph_count,
                    bool long_offsets, std::string& new_glyf, std::string& new_loca) {
    const std::size_t entry = long_offsets ? 4 : 2;
    if (loca.size() < (glyph_count + 1) * entry) return false;
    auto offset = [&](std::size_t i) -> std::size_t {
        return long_offsets ? get32(loca, 4 * i) : 2 * static_cast<std::size_t>(get16(loca, 2 * i));
    };
    auto add_offset = [&](std::size_t at) {
        if (long_offsets) {
            add32(new_loca, static_cast<std::uint32_t>(at));
            return true;
        }
        if (at / 2 > 0xFFFF) return false;
        add16(new_loca, static_cast<std::uint32_t>(at / 2));
        return true;
    };
    new_glyf.reserve(glyf.size());
    for (std::size_t i = 0; i < glyph_count; ++i) {
        const std::size_t start = offset(i), end = offset(i + 1);
        if (start > end || end > glyf.size()) return false;
        if (!add_offset(new_glyf.size())) return false;
        if (end > start && !append_stripped_glyph(glyf.substr(start, end - start), new_glyf)) {
            return false;
        }
        new_glyf.resize((new_glyf.size() + entry - 1) / entry * entry, '\0');
    }
    return add_offset(new_glyf.size());
}

}  // namespace

std::optional<std::string> strip_hinting(std::string_view ttf) {
    const std::optional<std::vector<Table>> read = read_tables(ttf);
    if (!read) return std::nullopt;
    std::vector<Table> tables = *read;
    const Table* head = find(tables, tag("head"));
    const Table* maxp = find(tables, tag("maxp"));
    const Table* loca = find(tables, tag("loca"));
    const Table* glyf = find(tables, tag("glyf"));
    if (head == nullptr || maxp == nullptr || loca == nullptr || glyf == nullptr ||
        head->data.size() < 54 || maxp->data.size() < 6) {
        return std::nullopt;
    }
    const std::uint16_t loca_format = get16(head->data, 50);
    if (loca_format > 1) return std::nullopt;
    std::string new_glyf, new_loca;
    if (!rebuild_glyphs(glyf->data, loca->data, get16(maxp->data, 4), loca_format == 1, new_glyf,
                        new_loca)) {
        return std::nullopt;
    }
    std::string new_head(head->data);
    put32(new_head, 8, 0);  // the whole-font checksum, set at the end

    std::erase_if(tables, [](const Table& t) { return left_out(t.tag); });
    for (Table& t : tables) {
        if (t.tag == tag("glyf")) t.data = new_glyf;
        if (t.tag == tag("loca")) t.data = new_loca;
        if (t.tag == tag("head")) t.data = new_head;
    }
    std::sort(tables.begin(), tables.end(),
              [](const Table& a, const Table& b) { return a.tag < b.tag; });

    const std::size_t count = tables.size();
    std::uint32_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string out;
    add32(out, get32(ttf, 0));
    add16(out, static_cast<std::uint32_t>(count));
    add16(out, power * 16);
    add16(out, log2);
    add16(out, static_cast<std::uint32_t>(count * 16 - power * 16));
    std::size_t offset = 12 + 16 * count;
    std::size_t head_offset = 0;
    for (const Table& t : tables) {
        add32(out, t.tag);
        add32(out, checksum(t.data));
        add32(out, static_cast<std::uint32_t>(offset));
        add32(out, static_cast<std::uint32_t>(t.data.size()));
        if (t.tag == tag("head")) head_offset = offset;
        offset += (t.data.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables) {
        out.append(t.data);
        out.resize((out.size() + 3) / 4 * 4, '\0');
    }
    put32(out, head_offset + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

}  // namespace orvelin::reports::pdf
