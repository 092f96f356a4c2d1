#pragma once
// A forward-only scanner over XML markup for the one part that can be large: the rows of a
// worksheet. A DOM of a sheet with 100,000 records would cost far more memory and time than
// the program may spend, so rows are found, copied and read straight from the text.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvelin::store::xlsx {

struct XmlSyntaxError : std::runtime_error {
    XmlSyntaxError(const std::string& what, std::size_t at)
        : std::runtime_error(what), offset(at) {}
    std::size_t offset;
};

struct XmlTag {
    enum class Kind { start, end, empty, cdata, other };
    Kind kind = Kind::other;
    std::string_view name;   // qualified name (start, end, empty)
    std::string_view attrs;  // raw attribute text (start, empty)
    std::string_view cdata;  // content of a CDATA section
    std::size_t begin = 0;   // position of '<'
    std::size_t end = 0;     // position after '>'
};

// "XML hatası: <what>, konum <offset + base>": the one Turkish form of a markup fault, with the
// position in the part (`base` is where the scanned text starts within it).
std::string xml_error_text(const XmlSyntaxError& error, std::size_t base = 0);

// Finds the next markup at or after `pos` and moves `pos` past it. Returns false when no markup
// is left. Throws XmlSyntaxError on unterminated or malformed markup.
bool next_tag(std::string_view xml, std::size_t& pos, XmlTag& tag);

inline bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The one attribute tokenizer of every reader. Reads the attribute at `i` of a tag's text
// (blanks first), `name="value"` or with single quotes, and moves `i` past it. Returns false,
// with `i` on that character, when the text ends or '>' or '/' comes instead. Throws
// XmlSyntaxError (at a position within `text`) on a missing name, '=' or quote.
bool next_attribute(std::string_view text, std::size_t& i, std::string_view& name,
                    std::string_view& raw_value);

// Calls `on_attribute(name, raw_value)` for the attributes of a tag's attribute text in order,
// until it returns true. Throws XmlSyntaxError on malformed attribute text.
template <typename OnAttribute>
void for_each_attribute(std::string_view attrs, OnAttribute&& on_attribute) {
    std::size_t i = 0;
    std::string_view name, value;
    while (next_attribute(attrs, i, name, value))
        if (on_attribute(name, value)) return;
    if (i < attrs.size()) throw XmlSyntaxError("geçersiz nitelik adı", i);
}

// Reads a start tag from just after its name through its '>' in one pass, handing each
// attribute's name and raw value to `on_attribute`; sets `empty` for "/>". Returns the position
// after the tag.
template <typename OnAttribute>
std::size_t read_start_tag(std::string_view xml, std::size_t pos, bool& empty,
                           OnAttribute&& on_attribute) {
    std::string_view name, value;
    while (next_attribute(xml, pos, name, value)) on_attribute(name, value);
    if (pos < xml.size() && xml[pos] == '>') {
        empty = false;
        return pos + 1;
    }
    if (pos + 1 < xml.size() && xml[pos] == '/' && xml[pos + 1] == '>') {
        empty = true;
        return pos + 2;
    }
    throw XmlSyntaxError(pos < xml.size() ? "geçersiz nitelik adı" : "kapanmamış etiket", pos);
}

// The raw (still escaped) value of attribute `name`, if present.
std::optional<std::string_view> find_attribute(std::string_view attrs, std::string_view name);

// Appends the character data `raw` with entities and line ends decoded; throws XmlSyntaxError
// on an unknown entity.
void append_decoded(std::string& out, std::string_view raw);

inline std::string_view local_name(std::string_view qname) {
    const auto colon = qname.find(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

}  // namespace orvelin::store::xlsx
