#include "store/xlsx/xml_part.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "store/store_error.h"
#include "store/xlsx/read_limits.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store::xlsx {

void parse_part(pugi::xml_document& doc, std::string_view xml, const std::string& part,
                const std::string& file) {
    if (xml.size() > max_tree_part_bytes)
        throw StoreError("Dosyadaki '" + part + "' bölümü çok büyük: en çok " +
                         std::to_string(max_tree_part_bytes >> 20) + " MB okunabilir: " + file);
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), keep_all_flags, pugi::encoding_utf8);
    if (!result || !doc.document_element())
        throw StoreError(
            "Dosyadaki '" + part + "' bölümü bozuk (" +
            xml_error_text(result ? XmlSyntaxError("kök öğe yok", 0)
                                  : XmlSyntaxError(result.description(),
                                                   static_cast<std::size_t>(result.offset))) +
            "): " + file);
}

std::string xml_error_text(const pugi::xml_parse_result& result) {
    return xml_error_text(
        XmlSyntaxError(result.description(), static_cast<std::size_t>(result.offset)));
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};
}  // namespace

std::string serialize(const pugi::xml_node& node) {
    StringWriter writer;
    if (node.type() == pugi::node_document) {
        node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    } else {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return std::move(writer.out);
}

Names::Names(const pugi::xml_node& root) {
    const std::string_view name = root.name();
    const auto colon = name.find(':');
    if (colon != std::string_view::npos) prefix = std::string(name.substr(0, colon + 1));
}

std::string_view local_name_of(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node insert_in_order(pugi::xml_node parent, const Names& names, std::string_view local,
                               const std::vector<std::string_view>& order) {
    const auto rank = [&](std::string_view name) -> long {
        const auto it = std::find(order.begin(), order.end(), name);
        return it == order.end() ? -1 : it - order.begin();
    };
    const long mine = rank(local);
    const std::string qualified = names(local);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()).substr(0, names.prefix.size()) != names.prefix) continue;
        const long theirs = rank(local_name_of(child));
        if (theirs > mine) return parent.insert_child_before(qualified.c_str(), child);
    }
    return parent.append_child(qualified.c_str());
}

namespace {
std::string rel_prefix(const pugi::xml_node& root) {
    for (pugi::xml_node n = root; n; n = n.parent()) {
        for (const pugi::xml_attribute a : n.attributes()) {
            const std::string_view name = a.name();
            if (name.starts_with("xmlns:") &&
                (std::strcmp(a.value(), rel_ns) == 0 || std::strcmp(a.value(), strict_rel_ns) == 0))
                return std::string(name.substr(6));
        }
    }
    return "";
}
}  // namespace

pugi::xml_attribute relationship_id(const pugi::xml_node& node) {
    return node.attribute(relationship_id_name(node).c_str());
}

std::string relationship_id_name(const pugi::xml_node& root) {
    std::string name = rel_prefix(root);
    if (name.empty()) name.push_back('r');
    name.append(":id");
    return name;
}

}  // namespace orvelin::store::xlsx
