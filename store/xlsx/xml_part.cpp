/*
 * Carries a workbook part from XML text to a pugixml tree and back, and edits the tree without
 * disturbing the prefixes and child order the file chose. parse_part builds the tree, Names picks
 * up the root's prefix, insert_in_order adds elements under it, and serialize writes the result.
 * The relationship id functions go by namespace URI, which they resolve by climbing from a node to
 * its ancestors. The string views handed out here point into the tree, so the document must
 * outlive them.
 */
#include "store/xlsx/xml_part.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "store/store_error.h"
#include "store/xlsx/read_limits.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store::xlsx {

// The size is tested before any parsing, so an oversized part costs no tree; a part of exactly the
// limit still passes. load_buffer works on its own copy, so `xml` may be released afterwards.
void parse_part(pugi::xml_document& doc, std::string_view xml, const std::string& part,
                const std::string& file) {
    if (xml.size() > max_tree_part_bytes)
        throw StoreError("Dosyadaki '" + part + "' bölümü çok büyük: en çok " +
                         std::to_string(max_tree_part_bytes >> 20) + " MB okunabilir: " + file);
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), keep_all_flags, pugi::encoding_utf8);
    // A parse that succeeded but left no root element has no failure status to put into words, so
    // that fault is built by hand at offset 0.
    if (!result || !doc.document_element())
        throw StoreError(
            "Dosyadaki '" + part + "' bölümü bozuk (" +
            (result ? xml_error_text(XmlSyntaxError("kök öğe yok", 0)) : xml_error_text(result)) +
            "): " + file);
}

namespace {

// pugixml's descriptions are English; the teacher reads these.
const char* parse_status_words(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory:
            return "bellek yetmedi";
        case pugi::status_unrecognized_tag:
            return "tanınmayan etiket";
        case pugi::status_bad_pi:
            return "bozuk işlem talimatı";
        case pugi::status_bad_comment:
            return "bozuk yorum";
        case pugi::status_bad_cdata:
            return "bozuk CDATA bölümü";
        case pugi::status_bad_doctype:
            return "bozuk belge türü bildirimi";
        case pugi::status_bad_pcdata:
            return "bozuk metin";
        case pugi::status_bad_start_element:
            return "bozuk açılış etiketi";
        case pugi::status_bad_attribute:
            return "bozuk nitelik";
        case pugi::status_bad_end_element:
            return "bozuk kapanış etiketi";
        case pugi::status_end_element_mismatch:
            return "uyuşmayan kapanış etiketi";
        case pugi::status_append_invalid_root:
        case pugi::status_no_document_element:
            return "kök öğe yok";
        // Statuses without a phrase of their own end here, so the caller never gets a null
        // pointer.
        default:
            return "okunamayan XML";
    }
}

}  // namespace

// Wrapping the status in an XmlSyntaxError leaves the layout to the scanner's overload: a
// mismatched end tag at offset 17 reads "XML hatası: uyuşmayan kapanış etiketi, konum 17".
std::string xml_error_text(const pugi::xml_parse_result& result) {
    return xml_error_text(
        XmlSyntaxError(parse_status_words(result.status), static_cast<std::size_t>(result.offset)));
}

namespace {
// pugixml may deliver its output in several chunks, so write appends and never replaces.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};
}  // namespace

std::string serialize(const pugi::xml_node& node) {
    StringWriter writer;
    // format_raw adds no indentation or line breaks. The parser kept the whitespace text as nodes,
    // so a formatted print would add to it.
    if (node.type() == pugi::node_document) {
        node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    } else {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    // A member of a local is not moved implicitly on return; without std::move the whole text
    // would be copied.
    return std::move(writer.out);
}

// The colon stays in the prefix, so a name is formed by plain joining: "x:workbook" gives "x:",
// and "sheets" then becomes "x:sheets". A root without a colon leaves the prefix empty.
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

// The new child goes before the first sibling that ranks higher, or last if there is none. With
// the order a, b, c and the children a, c, a new b has rank 1, passes a (0) and lands before c
// (2). An equal rank does not stop the search, so a duplicate goes after its equals.
pugi::xml_node insert_in_order(pugi::xml_node parent, const Names& names, std::string_view local,
                               const std::vector<std::string_view>& order) {
    const auto rank = [&](std::string_view name) -> long {
        const auto it = std::find(order.begin(), order.end(), name);
        // An unlisted child gets -1 and so can never be the insertion point. If `local` itself is
        // unlisted, it goes before the first listed child.
        return it == order.end() ? -1 : it - order.begin();
    };
    const long mine = rank(local);
    const std::string qualified = names(local);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // When the part uses a prefix, elements under another one do not count, even if their
        // local name is in `order`.
        if (std::string_view(child.name()).substr(0, names.prefix.size()) != names.prefix) continue;
        const long theirs = rank(local_name_of(child));
        if (theirs > mine) return parent.insert_child_before(qualified.c_str(), child);
    }
    return parent.append_child(qualified.c_str());
}

namespace {

constexpr std::string_view xml_ns = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view strict_main_ns = "http://purl.oclc.org/ooxml/spreadsheetml/main";

std::string_view prefix_of(std::string_view qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

// Transitional and strict workbooks use different URIs for the same namespace; both must be
// accepted.
bool is_relationships_ns(std::string_view uri) { return uri == rel_ns || uri == strict_rel_ns; }

}  // namespace

std::string_view namespace_uri(const pugi::xml_node& node, std::string_view prefix) {
    // "xml" is bound by the XML standard itself and needs no declaration, so the climb would
    // usually find nothing.
    if (prefix == "xml") return xml_ns;
    const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute(declaration.c_str())) return a.value();
    return {};
}

bool is_namespace_declaration(const pugi::xml_attribute& attribute) {
    const std::string_view name = attribute.name();
    return name == "xmlns" || name.starts_with("xmlns:");
}

pugi::xml_attribute relationship_id(const pugi::xml_node& node) {
    for (const pugi::xml_attribute a : node.attributes()) {
        const std::string_view name = a.name();
        const std::string_view prefix = prefix_of(name);
        // An attribute without a prefix is in no namespace, whatever the default is, and
        // "xmlns:id" declares a prefix called "id". Past the first two tests a colon is certain,
        // so the substr stays in range.
        if (prefix.empty() || prefix == "xmlns" || name.substr(prefix.size() + 1) != "id") continue;
        if (is_relationships_ns(namespace_uri(node, prefix))) return a;
    }
    return {};
}

void set_relationship_id(pugi::xml_node node, const std::string& id) {
    // An existing id keeps its name and place; only the value changes.
    if (pugi::xml_attribute a = relationship_id(node)) {
        a.set_value(id.c_str());
        return;
    }
    // A prefix already bound to the relationships namespace where `node` stands.
    std::string prefix;
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element && prefix.empty();
         n = n.parent()) {
        for (const pugi::xml_attribute a : n.attributes()) {
            const std::string_view name = a.name();
            if (!name.starts_with("xmlns:") || !is_relationships_ns(a.value())) continue;
            const std::string_view candidate = name.substr(6);
            // The lookup starts again from `node`, because an element in between may have given
            // the same prefix another URI. If the root binds "r" to relationships but the parent
            // rebinds it, the root's "r" is rejected here and the search goes on.
            if (namespace_uri(node, candidate) == a.value()) {  // not rebound on the way down
                prefix = std::string(candidate);
                break;
            }
        }
    }
    if (prefix.empty()) {
        pugi::xml_node root = node;
        while (root.parent() && root.parent().type() == pugi::node_element) root = root.parent();
        // The root's own namespace tells a strict workbook from a transitional one, so the new
        // declaration matches the rest of the part.
        const std::string_view main = namespace_uri(root, prefix_of(root.name()));
        const char* uri = main == strict_main_ns ? strict_rel_ns : rel_ns;
        // "r" as the format's own files write it, unless some element on the way up to the
        // root declares it already (for another namespace).
        const auto declared_above = [&](const std::string& candidate) {
            const std::string declaration = "xmlns:" + candidate;
            for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
                if (n.attribute(declaration.c_str())) return true;
            return false;
        };
        prefix = "r";
        // Tries "r", "r1", "r2" and so on. The test covers `node` up to and including the root, so
        // the root gets no duplicate attribute and no nearer declaration hides the new one.
        for (int n = 1; declared_above(prefix); ++n) prefix = "r" + std::to_string(n);
        root.append_attribute(("xmlns:" + prefix).c_str()).set_value(uri);
    }
    node.append_attribute((prefix + ":id").c_str()).set_value(id.c_str());
}

}  // namespace orvelin::store::xlsx
