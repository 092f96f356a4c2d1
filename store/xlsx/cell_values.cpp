#include "store/xlsx/cell_values.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>

#include "store/xlsx/cell_ref.h"
#include "store/xlsx/excel_date.h"
#include "store/xlsx/ooxml_text.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/xml_part.h"

namespace orvelin::store::xlsx {
namespace {

void append_node_text(const pugi::xml_node& t, std::string& out) {
    for (pugi::xml_node n = t.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
}

}  // namespace

std::vector<std::string> parse_shared_strings(std::string_view xml, const std::string& part,
                                              const std::string& file) {
    pugi::xml_document doc;
    parse_part(doc, xml, part, file);
    const Names names(doc.document_element());
    const std::string si = names("si"), t = names("t"), r = names("r");
    std::vector<std::string> strings;
    for (pugi::xml_node item : doc.document_element().children(si.c_str())) {
        std::string text;
        for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
            if (child.name() == t) {
                append_node_text(child, text);
            } else if (child.name() == r) {
                for (pugi::xml_node run_t : child.children(t.c_str()))
                    append_node_text(run_t, text);
            }
        }
        strings.push_back(unescape_ooxml_text(text));
    }
    return strings;
}

Cell cell_value(const CellText& cell, int row, int column, const CellContext& context) {
    if (!cell.has_value) return Missing{};
    const std::string_view type = cell.type;
    const std::string_view text = cell.text;
    if (type == "s") {
        const std::vector<std::string>* strings = context.shared_strings;
        if (strings == nullptr && context.load_shared_strings)
            strings = context.load_shared_strings();
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        const std::size_t count = strings != nullptr ? strings->size() : 0;
        if (ec != std::errc() || end != text.data() + text.size() || index >= count)
            throw SheetDataError(cell_ref(row, column) +
                                 " hücresi olmayan bir paylaşılan metne başvuruyor (" +
                                 std::string(text) + ")");
        return (*strings)[index];
    }
    if (type == "inlineStr" || type == "str") return unescape_ooxml_text(text);
    if (type == "e") return std::string(text);
    if (type == "d") {
        if (const auto t = parse_iso_date_time(text)) return *t;
        return std::string(text);
    }
    if (text.empty()) return Missing{};
    if (type == "b") return text == "1" || text == "true" ? 1.0 : 0.0;
    double number = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    const auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end != last || !std::isfinite(number))
        throw SheetDataError(cell_ref(row, column) + " hücresinde sayı olmayan bir değer var");
    const StyleSheet* styles = context.styles;
    if (styles == nullptr && context.load_styles) styles = context.load_styles();
    if (styles != nullptr && styles->is_date(cell.style)) {
        if (const auto t = date_from_serial(number, context.date1904)) return *t;
    }
    return number;
}

Cell cell_value(const RawCell& raw, int row, const CellContext& context) {
    return cell_value(CellText{raw.type, raw.style, raw.has_value, raw.text}, row, raw.column,
                      context);
}

}  // namespace orvelin::store::xlsx
