#pragma once
// Where a package keeps its workbook part and its sheets: found the same way for a table read
// and for an edit.

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "store/xlsx/package_paths.h"
#include "store/xlsx/zip_package.h"

namespace orvelin::store::xlsx {

struct WorkbookIndex {
    std::string workbook_part;  // as the package names it
    std::string rels_part;      // the workbook's relationships part
    bool has_rels = false;      // false: the package has no relationships part for it
    std::vector<Relationship> rels;
    std::vector<SheetRef> sheets;  // in the workbook's order; nodes point into `workbook`
};

// Parses the workbook part into `workbook` and, when present, its relationships into
// `rels_doc`; throws StoreError naming `file` when the workbook part is missing or malformed.
WorkbookIndex index_workbook(const ZipPackage& package, pugi::xml_document& workbook,
                             pugi::xml_document& rels_doc, const std::string& file);

}  // namespace orvelin::store::xlsx
