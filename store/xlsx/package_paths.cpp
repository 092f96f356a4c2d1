/*
 * Turns the paths written in relationship parts into part names without a leading slash, and
 * reaches the workbook and its sheets through them. workbook_part_from gives the starting part,
 * rels_part_for names the part holding its relationships, and list_sheets joins the sheet entries
 * to those relationships by id. An external target leaves an empty part name, which
 * workbook_part_from treats like no target at all. No state is kept between calls.
 */
#include "store/xlsx/package_paths.h"

#include "store/xlsx/xml_part.h"

namespace orvelin::store::xlsx {
namespace {

// Keeps the trailing slash so that a target can be appended directly: "xl/workbook.xml" gives
// "xl/", and a part at the package root gives "".
std::string folder_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. A cut-off or non-hex escape such as "%4" or "%zz"
        // is kept as written instead of failing.
        if (text[i] == '%' && i + 2 < text.size()) {
            auto hex = [](char c) {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::string resolve_target(const std::string& source_part, std::string_view target) {
    std::string joined = target.starts_with("/") ? std::string(target.substr(1))
                                                 : folder_of(source_part) + std::string(target);
    // Decoding comes before the split, so an escaped dot or slash counts as path syntax below.
    joined = percent_decoded(joined);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes the end itself: after a trailing slash `start` equals the size, and the
    // last piece is empty and dropped.
    while (start <= joined.size()) {
        const auto slash = joined.find('/', start);
        const std::string piece =
            joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "..") {
            // A ".." with nothing left to remove is ignored, so the result cannot climb above the
            // package root. From "xl/worksheets/sheet1.xml", "../styles.xml" gives
            // "xl/styles.xml".
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string rels_part_for(const std::string& part) {
    const auto slash = part.rfind('/');
    if (part.empty()) return "_rels/.rels";
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

std::string relative_target(const std::string& source_part, const std::string& part) {
    const std::string folder = folder_of(source_part);
    // Only parts below the source's folder get a relative form: "xl/worksheets/sheet2.xml" seen
    // from "xl/workbook.xml" is "worksheets/sheet2.xml". Others get a leading slash, which
    // resolve_target strips again.
    if (!folder.empty() && part.starts_with(folder)) return part.substr(folder.size());
    return "/" + part;
}

std::vector<Relationship> parse_relationships(std::string_view xml, const std::string& source_part,
                                              const std::string& rels_part,
                                              const std::string& file) {
    pugi::xml_document doc;
    parse_part(doc, xml, rels_part, file);
    return relationships_of(doc, source_part);
}

std::vector<Relationship> relationships_of(const pugi::xml_document& doc,
                                           const std::string& source_part) {
    std::vector<Relationship> rels;
    for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
        // Comparing local names accepts the element under whatever namespace prefix the document
        // uses.
        if (local_name_of(r) != "Relationship") continue;
        Relationship rel;
        rel.id = r.attribute("Id").value();
        rel.type = r.attribute("Type").value();
        if (std::string_view(r.attribute("TargetMode").value()) != "External")
            rel.part = resolve_target(source_part, r.attribute("Target").value());
        rels.push_back(std::move(rel));
    }
    return rels;
}

std::optional<Relationship> find_relationship(const std::vector<Relationship>& rels,
                                              std::string_view kind) {
    for (const auto& r : rels) {
        const std::string_view type = r.type;
        // The size test keeps the index of the character before `kind` in range. Requiring a slash
        // there makes "styles" match ".../styles" but not ".../mystyles".
        if (type.size() > kind.size() && type.ends_with(kind) &&
            type[type.size() - kind.size() - 1] == '/')
            return r;
    }
    return std::nullopt;
}

std::string workbook_part_from(const std::optional<std::string>& root_rels,
                               const std::string& file) {
    if (root_rels) {
        const auto rels = parse_relationships(*root_rels, "", "_rels/.rels", file);
        // A relationship without a usable part falls through to the default name, as does an
        // absent relationships part.
        if (const auto doc = find_relationship(rels, "officeDocument"); doc && !doc->part.empty())
            return doc->part;
    }
    return "xl/workbook.xml";
}

std::vector<SheetRef> list_sheets(const pugi::xml_document& workbook,
                                  const std::vector<Relationship>& rels) {
    const pugi::xml_node root = workbook.document_element();
    const Names names(root);
    std::vector<SheetRef> sheets;
    // Held in a variable because the range from children() keeps the pointer for the whole loop.
    const std::string sheet_name = names("sheet");
    for (pugi::xml_node s : root.child(names("sheets").c_str()).children(sheet_name.c_str())) {
        SheetRef ref;
        ref.name = s.attribute("name").value();
        ref.rel_id = relationship_id(s).value();
        // The node is a handle into `workbook`, so that document must outlive the returned list.
        ref.node = s;
        for (const Relationship& r : rels)
            if (r.id == ref.rel_id) ref.part = r.part;
        sheets.push_back(std::move(ref));
    }
    return sheets;
}

bool workbook_uses_1904(const pugi::xml_document& workbook) {
    const pugi::xml_node root = workbook.document_element();
    const Names names(root);
    // pugixml answers a missing element or attribute with an empty value, which reads as false
    // here.
    const std::string_view value =
        root.child(names("workbookPr").c_str()).attribute("date1904").value();
    return value == "1" || value == "true";
}

}  // namespace orvelin::store::xlsx
