// read_sheet_table: reads one sheet straight from the file without keeping the package. Only the
// entries it needs are inflated: the root relationships, the workbook part and its
// relationships, the sheet, and the styles and shared strings once a cell needs them. Damage in
// any of those fails the read; the other entries are not read, so damage there shows at the
// next full load (an edit) instead.

#include <optional>
#include <pugixml.hpp>

#include "store/workbook.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/package_paths.h"
#include "store/xlsx/sheet_rows.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/table_reader.h"
#include "store/xlsx/workbook_index.h"
#include "store/xlsx/xml_part.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store {

SheetTable read_sheet_table(const std::filesystem::path& path, std::string_view sheet) {
    using namespace xlsx;
    const std::string file = path.string();
    const ZipPackage package = ZipPackage::open(path);
    pugi::xml_document workbook, rels_doc;
    const WorkbookIndex index = index_workbook(package, workbook, rels_doc, file);
    const SheetRef* ref = nullptr;
    for (const SheetRef& r : index.sheets) {
        if (r.name == sheet) {
            ref = &r;
            break;
        }
    }
    if (ref == nullptr)
        throw StoreError("'" + std::string(sheet) + "' sayfası bulunamadı: " + file);
    const PartBytes* sheet_xml = ref->part.empty() ? nullptr : package.find(ref->part);
    if (sheet_xml == nullptr)
        throw StoreError("'" + std::string(sheet) + "' sayfasının bölümü dosyada yok: " + file);

    CellContext context;
    context.date1904 = workbook_uses_1904(workbook);
    std::optional<StyleSheet> styles;
    context.load_styles = [&]() -> const StyleSheet* {
        const PartBytes* xml = nullptr;
        std::string part;
        if (const auto r = find_relationship(index.rels, "styles")) {
            part = r->part;
            xml = package.find(part);
        }
        styles.emplace(xml ? std::string_view(*xml) : std::string_view(), part, file);
        context.styles = &*styles;
        return context.styles;
    };
    SharedStrings strings;
    context.load_shared_strings = [&]() -> const SharedStrings* {
        if (const auto r = find_relationship(index.rels, "sharedStrings")) {
            if (const PartBytes* xml = package.find(r->part))
                strings = parse_shared_strings(*xml, r->part, file);
        }
        context.shared_strings = &strings;
        return context.shared_strings;
    };

    SheetTable table;
    table.sheet_name = std::string(sheet);
    const std::string_view xml = *sheet_xml;
    const auto fail = [&](const std::string& what) -> StoreError {
        return StoreError("'" + std::string(sheet) + "' sayfası okunamadı (" + what + "): " + file);
    };
    try {
        const CellNames names(worksheet_prefix(xml));
        TableReader reader(names, context, table);
        const SheetDataReader data_reader = [&](std::string_view text, std::size_t pos) {
            return reader.read_sheet_data(text, pos);
        };
        const auto layout = scan_worksheet(
            xml, [](const RowSpan&) {}, &data_reader);
        if (layout.root_name != "worksheet") throw fail("bir çalışma sayfası değil");
    } catch (const XmlSyntaxError& e) {
        throw fail(xml_error_text(e));
    } catch (const SheetDataError& e) {
        throw fail(e.what());
    }
    return table;
}

}  // namespace orvelin::store
