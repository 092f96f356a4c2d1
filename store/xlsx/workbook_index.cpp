/*
 * Finds the workbook part through the package's root relationships, then reads its relationships
 * and lists its sheets. The two trees belong to the caller and must outlive the returned index,
 * whose sheet nodes point into the workbook tree.
 */
#include "store/xlsx/workbook_index.h"

#include <optional>

#include "store/store_error.h"
#include "store/xlsx/xml_part.h"

namespace orvelin::store::xlsx {

WorkbookIndex index_workbook(const ZipPackage& package, pugi::xml_document& workbook,
                             pugi::xml_document& rels_doc, const std::string& file) {
    WorkbookIndex index;
    std::optional<std::string> root_rels;
    if (const PartBytes* xml = package.find("_rels/.rels")) root_rels = std::string(xml->view());
    const std::string wanted = workbook_part_from(root_rels, file);
    // The wanted name is swapped for the package's own spelling, which later lookups and updates
    // use.
    const auto found = package.find_name(wanted);
    if (!found) throw StoreError("Dosyada çalışma kitabı bölümü (" + wanted + ") yok: " + file);
    index.workbook_part = *found;
    parse_part(workbook, package.data(index.workbook_part), index.workbook_part, file);

    index.rels_part = rels_part_for(index.workbook_part);
    if (const auto name = package.find_name(index.rels_part)) {
        index.rels_part = *name;
        index.has_rels = true;
        parse_part(rels_doc, package.data(index.rels_part), index.rels_part, file);
        index.rels = relationships_of(rels_doc, index.workbook_part);
    }
    // Without a relationships part the list passed here is empty, and the caller tells that case
    // by has_rels.
    index.sheets = list_sheets(workbook, index.rels);
    return index;
}

}  // namespace orvelin::store::xlsx
