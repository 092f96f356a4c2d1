#pragma once
// Part names and relationships of the package: where the workbook, its sheets, styles and
// shared strings live.

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orvelin::store::xlsx {

inline constexpr const char* office_document_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* worksheet_rel_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* worksheet_content_type =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// A relationship target resolved against the part that holds it ("xl/worksheets/sheet1.xml").
std::string resolve_target(const std::string& source_part, std::string_view target);
// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for the package ("").
std::string rels_part_for(const std::string& part);
// The target of `part` as written relative to `source_part`'s folder.
std::string relative_target(const std::string& source_part, const std::string& part);

struct Relationship {
    std::string id;
    std::string type;
    std::string part;  // resolved, empty for external targets
};

// Reads a relationships part; throws StoreError naming the part on malformed XML.
std::vector<Relationship> parse_relationships(std::string_view xml, const std::string& source_part,
                                              const std::string& rels_part,
                                              const std::string& file);
// The relationships of an already parsed relationships part.
std::vector<Relationship> relationships_of(const pugi::xml_document& doc,
                                           const std::string& source_part);
// The first relationship whose type ends with "/" + `kind`.
std::optional<Relationship> find_relationship(const std::vector<Relationship>& rels,
                                              std::string_view kind);

// The workbook part named by the package relationships (xl/workbook.xml when none says).
std::string workbook_part_from(const std::optional<std::string>& root_rels,
                               const std::string& file);

struct SheetRef {
    std::string name;
    std::string rel_id;
    pugi::xml_node node;  // the <sheet> element
    std::string part;     // the part its relationship names ("" when none does)
};
// The <sheet> entries of a workbook part in order, each with its part among `rels` (the
// workbook's relationships): the one way both readers find a sheet.
std::vector<SheetRef> list_sheets(const pugi::xml_document& workbook,
                                  const std::vector<Relationship>& rels = {});
bool workbook_uses_1904(const pugi::xml_document& workbook);

}  // namespace orvelin::store::xlsx
