// The workbook created at first start, built part by part.

#include "store/template.h"

#include <array>
#include <system_error>

#include "common/system_error_text.h"
#include "store/workbook.h"
#include "store/xlsx/atomic_file.h"
#include "store/xlsx/cell_ref.h"
#include "store/xlsx/ooxml_text.h"
#include "store/xlsx/sheet_writer.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/zip_package.h"

namespace orvelin::store {
namespace {

// Builds the XML parts of a workbook with eight sheets as strings, packs them into an archive in
// memory, and writes that to a path where nothing exists yet. extract_template checks the path and
// calls build_template, which gathers the parts from one function each. Those functions share the
// table template_sheets and must number its entries alike, because the parts refer to each other
// by part name and relationship id. Only the worksheets depend on the password.
struct TemplateSheet {
    const char* name;
    const char* tab_colour;  // ARGB
    std::vector<const char*> headers;
    bool is_protected;
};

// The position of an entry ties the parts together: "veriler" at index 2 becomes sheet3.xml,
// sheetId 3, rId3 and localSheetId 2. Names go into the XML and into a range reference as they
// stand, so they must need neither escaping nor quoting. The headers are escaped when written.
const std::array<TemplateSheet, 8> template_sheets = {{
    {"ogrenci_listesi", "FF00FF00", {"ogrenci_Adi", "veli_mail"}, false},
    {"kitaplar_listesi", "FF0000FF", {"kitaplar"}, false},
    {"veriler", "FFFF0000", {"kitaplar", "okuyanlar", "tarih"}, true},
    {"ogrenci_veri", "FFFFC0CB", {"ogrenci_adi", "toplam", "tarih"}, true},
    {"ogrenci_denetim", "FF808080", {"ogrenciler", "son_2_ay"}, true},
    {"analiz_denetim", "FF00FFFF", {"en_cok_okunan", "tarih", "ortalama"}, true},
    {"ogrenci_toplam", "FFFFA500", {"ogrenci_Adi", "toplam"}, true},
    {"enler", "FF800080", {"ogrenci", "encok_okunan", "enaz_okunan", "aylar"}, true},
}};

constexpr const char* xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* main_ns_attr =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
// `<sheet>` refers to its part through r:id, so the workbook element has to declare this prefix.
constexpr const char* rel_ns_attr =
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The Default for "xml" gives only a generic type, so the workbook, sheets, styles and properties
// each need an Override. Part names start with a slash here, but have none in the archive.
std::string content_types() {
    std::string xml = xml_declaration;
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // Counts from 1 as the part names do, giving sheet1.xml to sheet8.xml; build_template must use
    // the same numbers.
    for (std::size_t i = 1; i <= template_sheets.size(); ++i)
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
               ".xml\" "
               "ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    xml +=
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "</Types>";
    return xml;
}

// Targets here are relative to the root of the package, hence "xl/workbook.xml"; those in
// workbook_rels are relative to xl/.
std::string package_rels() {
    return std::string(xml_declaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" "
           "Target=\"xl/workbook.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "extended-properties\" "
           "Target=\"docProps/app.xml\"/></Relationships>";
}

std::string app_properties() {
    return std::string(xml_declaration) +
           "<Properties "
           "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>Orvelin</Application></Properties>";
}

std::string workbook() {
    std::string xml = xml_declaration;
    xml += std::string("<workbook ") + main_ns_attr + " " + rel_ns_attr + ">";
    xml += "<workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    // The r:id written here must be the id that workbook_rels gives the same sheet.
    for (std::size_t i = 0; i < template_sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        xml += "<sheet name=\"" + std::string(template_sheets[i].name) + "\" sheetId=\"" + n +
               "\" r:id=\"rId" + n + "\"/>";
    }
    xml += "</sheets><definedNames>";
    // Each sheet's filter has a hidden defined name that repeats its range. localSheetId counts
    // from 0, unlike sheetId: "veriler" with three headers gets localSheetId 2 and
    // veriler!$A$1:$C$1, the cells its autoFilter covers.
    for (std::size_t i = 0; i < template_sheets.size(); ++i) {
        const auto& s = template_sheets[i];
        const std::string last = xlsx::column_letters(static_cast<int>(s.headers.size()));
        xml += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
               "\" hidden=\"1\">" + s.name + "!$A$1:$" + last + "$1</definedName>";
    }
    xml += "</definedNames><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return xml;
}

std::string workbook_rels() {
    std::string xml = xml_declaration;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 1; i <= template_sheets.size(); ++i) {
        const std::string n = std::to_string(i);
        xml += "<Relationship Id=\"rId" + n +
               "\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "worksheet\" "
               "Target=\"worksheets/sheet" +
               n + ".xml\"/>";
    }
    // The styles take the first id after the sheets, rId9 with eight of them, so adding a sheet
    // cannot make two ids collide.
    xml += "<Relationship Id=\"rId" + std::to_string(template_sheets.size() + 1) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>";
    return xml;
}

// The schema fixes the order of the elements: sheetPr, dimension, sheetViews, cols, sheetData,
// sheetProtection, autoFilter. Spreadsheet programs may reject a sheet that has them in another
// order.
std::string worksheet(const TemplateSheet& s, bool first, std::string_view sheet_password) {
    const int width = static_cast<int>(s.headers.size());
    // Only the header row is filled, so three headers give A1:C1, used for both the dimension and
    // the filter.
    const std::string range = "A1:" + xlsx::cell_ref(1, width);
    std::string xml(xlsx::worksheet_head);
    xml += "<sheetPr><tabColor rgb=\"" + std::string(s.tab_colour) + "\"/></sheetPr>";
    xml += "<dimension ref=\"" + range + "\"/>";
    xml += xlsx::sheet_views_xml(first);
    // One <col> per column: some readers only see the first column of a grouped range.
    xml += "<cols>";
    for (int c = 1; c <= width; ++c)
        xml += "<col min=\"" + std::to_string(c) + "\" max=\"" + std::to_string(c) +
               "\" width=\"25\" customWidth=\"1\"/>";
    xml += "</cols>";
    xml += "<sheetData><row r=\"1\">";
    // c indexes the headers from 0 while cell_ref counts columns from 1. The s="1" picks the
    // second cell format of styles.xml, so the style sheet must define at least two.
    for (int c = 0; c < width; ++c) {
        xml += "<c r=\"" + xlsx::cell_ref(1, c + 1) + "\" s=\"1\" t=\"inlineStr\"><is><t>";
        xlsx::append_xml_escaped(xml, s.headers[c]);
        xml += "</t></is></c>";
    }
    xml += "</row></sheetData>";
    // The password enters the file only as the result of legacy_password_hash, and only in sheets
    // marked as protected.
    if (s.is_protected) xml += xlsx::sheet_protection_xml(legacy_password_hash(sheet_password));
    xml += "<autoFilter ref=\"" + range + "\"/>";
    xml += xlsx::worksheet_tail;
    return xml;
}

}  // namespace

// The names given to the parts here must match those in content_types and both relationship parts.
// Only the first sheet is passed as first, in line with activeTab="0" in the workbook.
std::string build_template(std::string_view sheet_password) {
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("[Content_Types].xml", content_types());
    parts.emplace_back("_rels/.rels", package_rels());
    parts.emplace_back("docProps/app.xml", app_properties());
    parts.emplace_back("xl/workbook.xml", workbook());
    parts.emplace_back("xl/_rels/workbook.xml.rels", workbook_rels());
    parts.emplace_back("xl/styles.xml", xlsx::minimal_style_sheet_xml(true));
    for (std::size_t i = 0; i < template_sheets.size(); ++i)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                           worksheet(template_sheets[i], i == 0, sheet_password));
    return xlsx::make_archive(parts);
}

void extract_template(const std::filesystem::path& path, std::string_view sheet_password) {
    std::error_code ec;
    // symlink_status: even a dangling link or an unreadable file counts as existing.
    const auto status = std::filesystem::symlink_status(path, ec);
    // Whatever is at the path is left alone. exists() is also false when the status could not be
    // determined, so the error code still has to be checked below.
    if (std::filesystem::exists(status)) return;
    // A missing file is the normal case and goes on to be created; after another error it is
    // unknown whether a workbook is there, so nothing is written.
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw StoreError("Dosyaya bakılamadı (" + system_error_text(ec) + "): " + path.string());
    xlsx::write_new_workbook(path, build_template(sheet_password));
}

}  // namespace orvelin::store
