// read_sheet_table: reads one sheet straight from the file without keeping the package.

#include <pugixml.hpp>

#include "store/workbook.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/package_paths.h"
#include "store/xlsx/sheet_rows.h"
#include "store/xlsx/styles.h"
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

    std::string rel_id;
    bool found = false;
    for (const SheetRef& ref : list_sheets(workbook)) {
        if (ref.name == sheet) {
            rel_id = ref.rel_id;
            found = true;
            break;
        }
    }
    if (!found) throw StoreError("'" + std::string(sheet) + "' sayfası bulunamadı: " + file);

    const std::string rels_part = rels_part_for(workbook_part);
    const auto rels_xml = zip.read(rels_part);
    const auto rels = rels_xml ? parse_relationships(*rels_xml, workbook_part, rels_part, file)
                               : std::vector<Relationship>{};
    std::string sheet_part;
    for (const Relationship& r : rels)
        if (r.id == rel_id) sheet_part = r.part;
    const auto sheet_xml = sheet_part.empty() ? std::nullopt : zip.read(sheet_part);
    if (!sheet_xml)
        throw StoreError("'" + std::string(sheet) + "' sayfasının bölümü dosyada yok: " + file);

    std::optional<std::string> styles_xml;
    std::string styles_part;
    if (const auto r = find_relationship(rels, "styles")) {
        styles_part = r->part;
        styles_xml = zip.read(styles_part);
    }
    const StyleSheet styles(styles_xml ? std::string_view(*styles_xml) : std::string_view(),
                            styles_part, file);
    std::vector<std::string> strings;
    if (const auto r = find_relationship(rels, "sharedStrings")) {
        if (const auto xml = zip.read(r->part)) strings = parse_shared_strings(*xml, r->part, file);
    }

    CellContext context;
    context.shared_strings = &strings;
    context.styles = &styles;
    context.date1904 = workbook_uses_1904(workbook);

    SheetTable table;
    table.sheet_name = std::string(sheet);
    const std::string_view xml = *sheet_xml;
    std::vector<Cell> values;
    int header_row = 0;
    std::size_t width = 0;
    const auto fail = [&](const std::string& what) -> StoreError {
        return StoreError("'" + std::string(sheet) + "' sayfası okunamadı (" + what + "): " + file);
    };
    try {
        const CellNames names(worksheet_prefix(xml));
        RowReader reader{names, {}};
        const RowCells& raw = reader.cells;
        const auto layout = scan_worksheet(
            xml,
            [&](const RowSpan& span) {
                if (!span.has_cells) return;
                if (header_row == 0) {
                    header_row = span.row;
                    for (const RawCell& c : raw) {
                        if (table.columns.size() < static_cast<std::size_t>(c.column))
                            table.columns.resize(c.column);
                        const Cell value = cell_value(c, span.row, context);
                        table.columns[c.column - 1] =
                            is_missing(value) ? std::string() : text_form(value);
                    }
                    while (!table.columns.empty() && table.columns.back().empty())
                        table.columns.pop_back();
                    width = table.columns.size();
                    return;
                }
                values.clear();
                values.resize(width);
                bool any = false;
                for (const RawCell& c : raw) {
                    Cell value = cell_value(c, span.row, context);
                    if (is_missing(value)) continue;
                    any = true;
                    if (static_cast<std::size_t>(c.column) <= width)
                        values[c.column - 1] = std::move(value);
                }
                if (!any) return;
                const std::size_t index = static_cast<std::size_t>(span.row - header_row - 1);
                while (table.records.size() < index)
                    table.records.emplace_back(width, Cell{Missing{}});
                table.records.push_back(std::move(values));
            },
            &reader);
        if (layout.root_name != "worksheet") throw fail("bir çalışma sayfası değil");
    } catch (const XmlSyntaxError& e) {
        throw fail("XML hatası: " + std::string(e.what()) + ", konum " + std::to_string(e.offset));
    } catch (const SheetDataError& e) {
        throw fail(e.what());
    }
    return table;
}

}  // namespace orvelin::store
