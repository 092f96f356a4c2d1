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

Cell cell_value(const RawCell& raw, int row, const CellContext& context) {
    if (!raw.has_value) return Missing{};
    const std::string& type = raw.type;
    if (type == "s") {
        std::size_t index = 0;
        const auto [end, ec] =
            std::from_chars(raw.text.data(), raw.text.data() + raw.text.size(), index);
        const std::size_t count = context.shared_strings ? context.shared_strings->size() : 0;
        if (ec != std::errc() || end != raw.text.data() + raw.text.size() || index >= count)
            throw SheetDataError(cell_ref(row, raw.column) +
                                 " hücresi olmayan bir paylaşılan metne başvuruyor (" + raw.text +
                                 ")");
        return (*context.shared_strings)[index];
    }
    if (type == "inlineStr" || type == "str") return unescape_ooxml_text(raw.text);
    if (type == "e") return raw.text;
    if (type == "d") {
        if (const auto t = parse_iso_date_time(raw.text)) return *t;
        return raw.text;
    }
    if (raw.text.empty()) return Missing{};
    if (type == "b") return raw.text == "1" || raw.text == "true" ? 1.0 : 0.0;
    double number = 0;
    const char* first = raw.text.data();
    const char* last = first + raw.text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    const auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end != last || !std::isfinite(number))
        throw SheetDataError(cell_ref(row, raw.column) + " hücresinde sayı olmayan bir değer var");
    if (context.styles != nullptr && context.styles->is_date(raw.style)) {
        if (const auto t = date_from_serial(number, context.date1904)) return *t;
    }
    return number;
}

}  // namespace orvelin::store::xlsx
