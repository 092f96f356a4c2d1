#pragma once
// pugixml helpers for the small parts of a workbook (workbook, relationships, content types,
// styles, shared strings and the frame of a worksheet around its rows).

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orvelin::store::xlsx {

inline constexpr const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* rel_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* strict_rel_ns =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";

// Parse flags that keep everything a part holds (comments, declaration, whitespace text).
inline constexpr unsigned keep_all_flags =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_pi |
    pugi::parse_comments | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata;

// Parses `xml`; throws StoreError naming the part and `file` when it is not well-formed.
void parse_part(pugi::xml_document& doc, std::string_view xml, const std::string& part,
                const std::string& file);
std::string serialize(const pugi::xml_node& node);
// The Turkish text of a failed parse, in the form the forward scanner's faults take.
std::string xml_error_text(const pugi::xml_parse_result& result);

// Element names of one part, with the prefix its root element uses ("" or "x:").
struct Names {
    std::string prefix;
    explicit Names(const pugi::xml_node& root);
    Names() = default;
    std::string operator()(std::string_view local) const { return prefix + std::string(local); }
};

std::string_view local_name_of(const pugi::xml_node& node);

// Inserts a new child `local` into `parent` so that the children keep the schema order given by
// `order` (local names). Unknown children are passed over.
pugi::xml_node insert_in_order(pugi::xml_node parent, const Names& names, std::string_view local,
                               const std::vector<std::string_view>& order);

// The namespace that `prefix` ("" for the default namespace) stands for at `node`: the nearest
// declaration on it or an ancestor; "" when none is in scope.
std::string_view namespace_uri(const pugi::xml_node& node, std::string_view prefix);
bool is_namespace_declaration(const pugi::xml_attribute& attribute);

// The attribute `id` of `node` in the relationships namespace, whatever prefix the file chose
// for it ("r:id", "ns2:id", ...); empty when there is none.
pugi::xml_attribute relationship_id(const pugi::xml_node& node);
// Sets the relationship id of `node`. Without one, it gets an attribute under a prefix already
// bound to the relationships namespace there, or under a new prefix declared on the root.
void set_relationship_id(pugi::xml_node node, const std::string& id);

}  // namespace orvelin::store::xlsx
