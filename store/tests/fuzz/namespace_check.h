#pragma once
// A small check of the namespaces of an XML part, for the workbook fuzzer: every prefix of an
// element or attribute name is declared where it is used, no element holds one attribute twice
// (by namespace and local name), and every prefix that mc:Ignorable lists is declared there.
// Spreadsheet programs refuse a part that breaks any of these even when the XML parses.

#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelin::fuzz {

inline constexpr std::string_view markup_compatibility_ns =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

namespace detail {

// The namespace that `prefix` stands for at `node`; nothing when it is undeclared.
inline std::optional<std::string> uri_of(const pugi::xml_node& node, std::string_view prefix) {
    if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
    const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute(declaration.c_str()))
            return prefix.empty() || *a.value() != '\0' ? std::optional<std::string>(a.value())
                                                        : std::nullopt;
    return prefix.empty() ? std::optional<std::string>("") : std::nullopt;
}

inline bool split(std::string_view qualified, std::string_view& prefix, std::string_view& local) {
    const auto colon = qualified.find(':');
    if (colon == std::string_view::npos) {
        prefix = {};
        local = qualified;
        return true;
    }
    prefix = qualified.substr(0, colon);
    local = qualified.substr(colon + 1);
    return !prefix.empty() && !local.empty() && local.find(':') == std::string_view::npos;
}

inline std::string element_fault(const pugi::xml_node& e) {
    std::string_view prefix, local;
    const std::string_view name = e.name();
    if (!split(name, prefix, local)) return "bad element name " + std::string(name);
    if (!prefix.empty() && !uri_of(e, prefix))
        return "undeclared prefix of element " + std::string(name);
    std::set<std::pair<std::string, std::string>> seen;
    for (const pugi::xml_attribute a : e.attributes()) {
        const std::string_view attr = a.name();
        if (!split(attr, prefix, local)) return "bad attribute name " + std::string(attr);
        std::string uri;
        if (attr == "xmlns" || prefix == "xmlns") {
            uri = "xmlns";
        } else if (!prefix.empty()) {
            const auto bound = uri_of(e, prefix);
            if (!bound)
                return "undeclared prefix of attribute " + std::string(attr) + " on " +
                       std::string(name);
            uri = *bound;
        }
        if (!seen.emplace(uri, std::string(local)).second)
            return "attribute " + std::string(attr) + " twice on " + std::string(name);
        if (!prefix.empty() && prefix != "xmlns" && local == "Ignorable" &&
            uri == markup_compatibility_ns) {
            const std::string_view list = a.value();
            for (std::size_t i = 0; i < list.size();) {
                const auto end = list.find(' ', i);
                const std::string_view ignored = list.substr(i, end - i);
                if (!ignored.empty() && !uri_of(e, ignored))
                    return "mc:Ignorable names undeclared prefix " + std::string(ignored);
                if (end == std::string_view::npos) break;
                i = end + 1;
            }
        }
    }
    return "";
}

}  // namespace detail

// "" when the part parses and passes the check; else what is wrong first.
inline std::string namespace_fault(std::string_view xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) return std::string("not well-formed: ") + parsed.description();
    std::vector<pugi::xml_node> todo{doc.document_element()};
    while (!todo.empty()) {
        const pugi::xml_node e = todo.back();
        todo.pop_back();
        if (std::string fault = detail::element_fault(e); !fault.empty()) return fault;
        for (pugi::xml_node child = e.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) todo.push_back(child);
    }
    return "";
}

}  // namespace orvelin::fuzz
