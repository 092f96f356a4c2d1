/*
 * Reads XML text in place: callers hold a position, and each step moves it forward and returns
 * views into the text, which must outlive them. next_tag cuts out one piece of markup and leaves
 * its attributes raw, next_attribute splits those, and append_decoded turns a raw value into plain
 * text only when it is wanted. Nesting is not tracked, so matching start and end tags is up to the
 * caller. Faults are thrown as XmlSyntaxError with an offset into the text that was passed in,
 * which may be a slice of the part.
 */
#include "store/xlsx/xml_scan.h"

#include <cstdint>

#include "common/utf8.h"

namespace orvelin::store::xlsx {
namespace {

// The fault is reported at `begin`, where the markup opens, since the place where the search gave
// up would be no help.
std::size_t find_or_throw(std::string_view xml, std::string_view what, std::size_t from,
                          std::size_t begin) {
    const auto at = xml.find(what, from);
    if (at == std::string_view::npos) throw XmlSyntaxError("kapanmamış işaretleme", begin);
    return at;
}

}  // namespace

// For a slice that starts at 500 in the part, a fault at offset 12 is shown as position 512.
std::string xml_error_text(const XmlSyntaxError& error, std::size_t base) {
    return "XML hatası: " + std::string(error.what()) + ", konum " +
           std::to_string(base + error.offset);
}

// Text between tags is skipped, not returned; callers can cut it out between one tag's end and the
// next one's begin. `pos` moves only when the call returns, so a throw leaves it where it was.
bool next_tag(std::string_view xml, std::size_t& pos, XmlTag& tag) {
    const auto lt = xml.find('<', pos);
    if (lt == std::string_view::npos) {
        pos = xml.size();
        return false;
    }
    // Clears the views of the previous tag. Comments, processing instructions and declarations set
    // no kind and keep the default, other.
    tag = XmlTag{};
    tag.begin = lt;
    const std::string_view rest = xml.substr(lt);
    // A '<' that ends the text gets '\0' here, goes down the element path and fails there for want
    // of a name.
    const char second = rest.size() > 1 ? rest[1] : '\0';
    if (second != '!' && second != '?') {
        // the common case, an element tag: handled below
    } else if (rest.starts_with("<!--")) {
        // The search begins after the four opening characters, so the dashes of "<!--" cannot
        // count as part of the "-->".
        tag.end = find_or_throw(xml, "-->", lt + 4, lt) + 3;
    } else if (rest.starts_with("<![CDATA[")) {
        const auto close = find_or_throw(xml, "]]>", lt + 9, lt);
        tag.kind = XmlTag::Kind::cdata;
        // For "<![CDATA[ab]]>" at 0, close is 11, the content is the 2 characters from 9, and end
        // becomes 14.
        tag.cdata = xml.substr(lt + 9, close - lt - 9);
        tag.end = close + 3;
    } else if (rest.starts_with("<?")) {
        tag.end = find_or_throw(xml, "?>", lt + 2, lt) + 2;
    } else {
        tag.end = find_or_throw(xml, ">", lt + 2, lt) + 1;
    }
    if (second == '!' || second == '?') {
        pos = tag.end;
        return true;
    }
    {
        const bool closing = second == '/';
        std::size_t i = lt + (closing ? 2 : 1);
        const std::size_t name_begin = i;
        while (i < xml.size() && !is_xml_space(xml[i]) && xml[i] != '>' && xml[i] != '/') ++i;
        if (i == name_begin) throw XmlSyntaxError("adı olmayan öğe", lt);
        tag.name = xml.substr(name_begin, i - name_begin);
        const std::size_t attrs_begin = i;
        char quote = 0;
        for (; i < xml.size(); ++i) {
            const char c = xml[i];
            // Inside quotes only the matching quote counts, so the '>' in a="x>y" does not end the
            // tag.
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<') {
                throw XmlSyntaxError("etiketin içinde '<'", i);
            } else if (c == '>') {
                break;
            }
        }
        // An attribute value that is never closed also ends up here, as its quote swallows the
        // rest of the text.
        if (i >= xml.size()) throw XmlSyntaxError("kapanmamış etiket", lt);
        tag.end = i + 1;
        if (closing) {
            tag.kind = XmlTag::Kind::end;
        } else if (xml[i - 1] == '/' && i - 1 >= attrs_begin) {
            tag.kind = XmlTag::Kind::empty;
            tag.attrs = xml.substr(attrs_begin, i - 1 - attrs_begin);
        } else {
            tag.kind = XmlTag::Kind::start;
            tag.attrs = xml.substr(attrs_begin, i - attrs_begin);
        }
    }
    pos = tag.end;
    return true;
}

// Stopping at '>' or '/' lets this run both on a cut-out attribute text and on the whole XML from
// inside a tag. In ` r="A1"` from 0, the name is at 1, the value covers 4 and 5, and `i` ends at
// 7. Blanks are consumed even when it returns false.
bool next_attribute(std::string_view text, std::size_t& i, std::string_view& name,
                    std::string_view& raw_value) {
    // Characters that end a name; a name may hold none of them.
    constexpr auto ends_name = [](char c) {
        return is_xml_space(c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' ||
               c == '\'';
    };
    while (i < text.size() && is_xml_space(text[i])) ++i;
    if (i >= text.size() || text[i] == '>' || text[i] == '/') return false;
    const std::size_t name_begin = i;
    while (i < text.size() && !ends_name(text[i])) ++i;
    if (i == name_begin) throw XmlSyntaxError("geçersiz nitelik adı", i);
    name = text.substr(name_begin, i - name_begin);
    while (i < text.size() && is_xml_space(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') throw XmlSyntaxError("değeri olmayan nitelik", i);
    ++i;
    while (i < text.size() && is_xml_space(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
        throw XmlSyntaxError("tırnaksız nitelik değeri", i);
    const char quote = text[i++];
    // Only the quote that opened the value can close it, so the other kind may stand inside.
    const auto close = text.find(quote, i);
    if (close == std::string_view::npos) throw XmlSyntaxError("kapanmamış nitelik değeri", i);
    raw_value = text.substr(i, close - i);
    i = close + 1;
    return true;
}

// Compares the full name, prefix included. The first match ends the scan, so a repeated name
// yields its first value and text after the match is not checked. An attribute with an empty value
// is still found, unlike a missing one.
std::optional<std::string_view> find_attribute(std::string_view attrs, std::string_view name) {
    std::optional<std::string_view> found;
    for_each_attribute(attrs, [&](std::string_view attr_name, std::string_view value) {
        if (attr_name == name) found = value;
        return found.has_value();
    });
    return found;
}

// Plain runs are copied whole, and only '&' and '\r' are handled singly. On a throw, `out` keeps
// what was appended before the fault.
void append_decoded(std::string& out, std::string_view raw) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto special = raw.find_first_of("&\r", i);
        if (special == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, special - i));
        i = special;
        if (raw[i] == '\r') {
            out += '\n';
            // "\r\n" and a lone '\r' both become one '\n'. The pair must arrive in one call; split
            // over two, it would give two line ends.
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        const auto semi = raw.find(';', i);
        // Leaves at most 11 characters between '&' and ';', ample for "#x10FFFF" with 8, and stops
        // a stray '&' from pairing with a distant semicolon.
        if (semi == std::string_view::npos || semi - i > 12)
            throw XmlSyntaxError("geçersiz varlık başvurusu", i);
        const std::string_view entity = raw.substr(i + 1, semi - i - 1);
        if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "amp") {
            out += '&';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() >= 2 && entity[0] == '#') {
            // XML allows only a lowercase 'x' here; "&#X41;" is read as decimal and fails on the
            // 'X'.
            const bool hex = entity[1] == 'x';
            std::uint32_t cp = 0;
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            if (digits.empty()) throw XmlSyntaxError("geçersiz karakter başvurusu", i);
            for (const char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0) throw XmlSyntaxError("geçersiz karakter başvurusu", i);
                // "&#xE7;" gives 14 * 16 + 7 = 231. The range test after each digit keeps cp small
                // enough that the next multiplication cannot overflow 32 bits.
                cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
                if (cp > 0x10FFFF) throw XmlSyntaxError("geçersiz karakter başvurusu", i);
            }
            // A surrogate is no character and has no UTF-8 form.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                throw XmlSyntaxError("geçersiz karakter başvurusu", i);
            utf8::append(out, cp);
        } else {
            throw XmlSyntaxError("bilinmeyen varlık başvurusu", i);
        }
        // Continues behind the semicolon, so decoded output is not read again: "&amp;lt;" becomes
        // "&lt;", not "<".
        i = semi + 1;
    }
}

}  // namespace orvelin::store::xlsx
