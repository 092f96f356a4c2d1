/*
 * Converts cell text to and from its _xHHHH_ form, measures its stored length, and escapes text
 * for XML. Writing, reading and counting share escape_at, so they agree on what an escape is; a
 * change there affects all three. XML escaping is a separate step that leaves _xHHHH_ sequences
 * alone, since they contain none of the characters it replaces.
 */
#include "store/xlsx/ooxml_text.h"

#include "common/utf8.h"

namespace orvelin::store::xlsx {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of an _xHHHH_ sequence at `i` and its code unit, or 0.
std::size_t escape_at(std::string_view s, std::size_t i, unsigned& unit) {
    // The size test comes first because the fixed offsets after it need seven characters.
    // "_x000D_" gives unit 13; `unit` means something only when the result is 7.
    if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return 0;
    unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int h = hex_value(s[k]);
        if (h < 0) return 0;
        unit = unit * 16 + static_cast<unsigned>(h);
    }
    return 7;
}

void append_escape(std::string& out, unsigned unit) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "_x";
    // Takes four bits at a time from the top, so there are always four digits: 0x1B becomes
    // _x001B_.
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
    out += '_';
}

}  // namespace

std::string escape_ooxml_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned unit = 0;
        if (escape_at(text, i, unit) != 0) {
            out += "_x005F_";  // a literal _xHHHH_ must not be read back as an escape
            // Only the underscore is replaced and the scan goes on at the x. "_x0041_" becomes
            // "_x005F_x0041_", and its last underscore is still examined, as it may open another
            // sequence.
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = utf8::decode(text, i, cp);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by a single byte, so that a valid character right after a broken one is
            // still found.
            ++i;
            continue;
        }
        // Tab, line feed and carriage return are allowed in XML and pass through here.
        const bool control = cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r';
        if (control || cp == 0xFFFE || cp == 0xFFFF) {
            append_escape(out, cp);
        } else {
            out.append(text.substr(i, len));
        }
        i += len;
    }
    return out;
}

std::string unescape_ooxml_text(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned unit = 0;
        if (escape_at(text, i, unit) == 0) {
            out += text[i++];
            continue;
        }
        i += 7;
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low = 0;
            if (escape_at(text, i, low) != 0 && low >= 0xDC00 && low <= 0xDFFF) {
                // Joins the halves of a surrogate pair: _xD83D__xDE00_ gives 0x10000 + 0xF400 +
                // 0x200, which is U+1F600.
                cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 7;
            } else {
                // A high half without its partner cannot be written as UTF-8. The sequence after
                // it is not consumed and is decoded on its own in the next round.
                cp = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            cp = 0xFFFD;
        }
        utf8::append(out, cp);
    }
    return out;
}

std::size_t stored_text_units(std::string_view stored, std::size_t limit) {
    std::size_t units = 0;
    // Stops as soon as the limit is passed, so a result above `limit` says only that the text is
    // too long, not how long it is.
    for (std::size_t i = 0; i < stored.size() && units <= limit;) {
        unsigned unit = 0;
        if (escape_at(stored, i, unit) != 0) {
            ++units;
            i += 7;
            continue;
        }
        units += utf8::utf16_units(stored[i++]);
    }
    return units;
}

void append_xml_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\r':
                // An XML parser turns a raw carriage return into a line feed; the character
                // reference survives reading.
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

bool needs_space_preserve(std::string_view text) {
    if (text.empty()) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Blanks inside the text count too: a tab, a line break or two spaces in a row, so "a  b" is
    // true and "a b" is false.
    return blank(text.front()) || blank(text.back()) ||
           text.find_first_of("\t\n\r") != std::string_view::npos ||
           text.find("  ") != std::string_view::npos;
}

}  // namespace orvelin::store::xlsx
