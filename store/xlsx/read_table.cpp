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
#include "store/xlsx/xml_part.h"
#include "store/xlsx/xml_scan.h"
#include "store/xlsx/zip_package.h"

namespace orvelin::store {

SheetTable read_sheet_table(const std::filesystem::path& path, std::string_view sheet) {
    using namespace xlsx;
    const std::string file = path.string();
    ZipReader zip(path);
    const std::string workbook_part = workbook_part_from(zip.read("_rels/.rels"), file);
    const auto workbook_xml = zip.read(workbook_part);
    if (!workbook_xml)
        throw StoreError("Dosyada çalışma kitabı bölümü (" + workbook_part + ") yok: " + file);
    pugi::xml_document workbook;
    parse_part(workbook, *workbook_xml, workbook_part, file);

    const std::string rels_part = rels_part_for(workbook_part);
    const auto rels_xml = zip.read(rels_part);
    const auto rels = rels_xml ? parse_relationships(*rels_xml, workbook_part, rels_part, file)
                               : std::vector<Relationship>{};
    std::string sheet_part;
    bool found = false;
    for (const SheetRef& ref : list_sheets(workbook, rels)) {
        if (ref.name == sheet) {
            sheet_part = ref.part;
            found = true;
            break;
        }
    }
    if (!found) throw StoreError("'" + std::string(sheet) + "' sayfası bulunamadı: " + file);
    const auto sheet_xml = sheet_part.empty() ? std::nullopt : zip.read(sheet_part);
    if (!sheet_xml)
        throw StoreError("'" + std::string(sheet) + "' sayfasının bölümü dosyada yok: " + file);

    CellContext context;
    context.date1904 = workbook_uses_1904(workbook);
    std::optional<StyleSheet> styles;
    context.load_styles = [&]() -> const StyleSheet* {
        std::optional<std::string> xml;
        std::string part;
        if (const auto r = find_relationship(rels, "styles")) {
            part = r->part;
            xml = zip.read(part);
        }
        styles.emplace(xml ? std::string_view(*xml) : std::string_view(), part, file);
        context.styles = &*styles;
        return context.styles;
    };
    SharedStrings strings;
    context.load_shared_strings = [&]() -> const SharedStrings* {
        if (const auto r = find_relationship(rels, "sharedStrings")) {
            if (const auto xml = zip.read(r->part))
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
