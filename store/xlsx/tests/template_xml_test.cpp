// The exact XML of every part of the template workbook as first start writes it: the package
// parts one table row each, the worksheets one row per sheet.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/template.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// The line break after the declaration belongs to the expected text, since parts are compared byte
// for byte. Callers wrap this in std::string first, because two C strings cannot be joined with +.
constexpr const char* declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The template as the public entry writes it, with the password "1234" (legacy hash CC3D).
struct WrittenTemplate {
    // Must stay ahead of path: members are initialised in the order they are declared, and path is
    // built from dir.
    TempDir dir;
    std::filesystem::path path = dir / "Orvelin.xlsx";
    // Runs once both members exist. extract_template leaves a file that is already there alone, so
    // the fresh folder is what makes sure that the tests read a newly written template.
    WrittenTemplate() { extract_template(path, "1234"); }
};

// Where two long XML texts part, with some text either side, for a readable failure.
std::string first_difference(const std::string& actual, const std::string& expected) {
    // Ends on the first unequal byte, or at the end of the shorter text when one is the beginning
    // of the other. It is thus never greater than either size.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // Steps back 40 bytes for context, but stops at 0 because the unsigned subtraction would wrap.
    // With a difference at byte 100, from is 60 and the excerpt covers bytes 60 to 179; at byte 10
    // it starts at 0. As from never exceeds at, substr cannot throw for either text.
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "first difference at byte " + std::to_string(at) + "\n  written:  ..." +
           actual.substr(from, 120) + "\n  expected: ..." + expected.substr(from, 120);
}

// Uses zip_entry_names because the map from zip_entries is sorted by name and loses the archive's
// order. The whole list is compared, so an added part, such as a theme or shared strings, fails
// here as surely as a missing one.
TEST(TemplateXml, EntriesAndTheirOrder) {
    const WrittenTemplate book;
    // The content types come first, as some readers expect; there is no core.xml.
    EXPECT_EQ(
        test::zip_entry_names(book.path),
        (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml",
                                  "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                  "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                                  "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml",
                                  "xl/worksheets/sheet5.xml", "xl/worksheets/sheet6.xml",
                                  "xl/worksheets/sheet7.xml", "xl/worksheets/sheet8.xml"}));
}

TEST(TemplateXml, PackageParts) {
    const WrittenTemplate book;
    // An archive that cannot be opened gives an empty map, so that failure shows up at the first
    // contains check below rather than here.
    const auto entries = test::zip_entries(book.path);
    const std::string worksheet_type =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
    // The eight worksheet overrides differ only in their number, from /xl/worksheets/sheet1.xml to
    // sheet8.xml, and go between the workbook and the styles entries. Part names here start with a
    // slash; the zip entry names do not.
    std::string sheet_overrides;
    for (int i = 1; i <= 8; ++i)
        sheet_overrides += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
                           ".xml\" ContentType=\"" + worksheet_type + "\"/>";
    // Each row pairs a zip entry name with its full text, and the rows depend on one another. The
    // r:id values in the workbook are resolved through its rels part, where workbook_rels numbers
    // the targets by position: the sheets take rId1 to rId8 and the styles rId9. The sheet
    // veriler, for example, has sheetId 3, rId3 and sheet3.xml, but localSheetId 2, as that one
    // counts from 0.
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml",
         std::string(declaration) +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
             sheet_overrides +
             "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
             "</Types>"},
        {"_rels/.rels",
         std::string(declaration) +
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/extended-properties\" "
             "Target=\"docProps/app.xml\"/>"
             "</Relationships>"},
        {"docProps/app.xml",
         std::string(declaration) +
             "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "extended-properties\">"
             "<Application>Orvelin</Application>"
             "</Properties>"},
        // The first sheet is active; each autofilter has its hidden name, local to the sheet
        // by its 0-based position.
        {"xl/workbook.xml",
         std::string(declaration) +
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<workbookPr/>"
             "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
             "<sheets>"
             "<sheet name=\"ogrenci_listesi\" sheetId=\"1\" r:id=\"rId1\"/>"
             "<sheet name=\"kitaplar_listesi\" sheetId=\"2\" r:id=\"rId2\"/>"
             "<sheet name=\"veriler\" sheetId=\"3\" r:id=\"rId3\"/>"
             "<sheet name=\"ogrenci_veri\" sheetId=\"4\" r:id=\"rId4\"/>"
             "<sheet name=\"ogrenci_denetim\" sheetId=\"5\" r:id=\"rId5\"/>"
             "<sheet name=\"analiz_denetim\" sheetId=\"6\" r:id=\"rId6\"/>"
             "<sheet name=\"ogrenci_toplam\" sheetId=\"7\" r:id=\"rId7\"/>"
             "<sheet name=\"enler\" sheetId=\"8\" r:id=\"rId8\"/>"
             "</sheets>"
             "<definedNames>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">"
             "ogrenci_listesi!$A$1:$B$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"1\" hidden=\"1\">"
             "kitaplar_listesi!$A$1:$A$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"2\" hidden=\"1\">"
             "veriler!$A$1:$C$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"3\" hidden=\"1\">"
             "ogrenci_veri!$A$1:$C$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"4\" hidden=\"1\">"
             "ogrenci_denetim!$A$1:$B$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"5\" hidden=\"1\">"
             "analiz_denetim!$A$1:$C$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"6\" hidden=\"1\">"
             "ogrenci_toplam!$A$1:$B$1</definedName>"
             "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"7\" hidden=\"1\">"
             "enler!$A$1:$D$1</definedName>"
             "</definedNames>"
             "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>"
             "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         std::string(declaration) + test::workbook_rels({{"worksheet", "worksheets/sheet1.xml"},
                                                         {"worksheet", "worksheets/sheet2.xml"},
                                                         {"worksheet", "worksheets/sheet3.xml"},
                                                         {"worksheet", "worksheets/sheet4.xml"},
                                                         {"worksheet", "worksheets/sheet5.xml"},
                                                         {"worksheet", "worksheets/sheet6.xml"},
                                                         {"worksheet", "worksheets/sheet7.xml"},
                                                         {"worksheet", "worksheets/sheet8.xml"},
                                                         {"styles", "styles.xml"}})},
        // Calibri 11 is the default font, with no reference to a theme (there is no theme
        // part); format 1 is the header: bold white text (no face or size of its own) on a
        // solid 4F81BD fill, centred, no border, locked like every cell.
        {"xl/styles.xml",
         std::string(declaration) +
             "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
             "<fonts count=\"2\">"
             "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
             "<font><b/><color rgb=\"FFFFFFFF\"/></font>"
             "</fonts>"
             "<fills count=\"3\">"
             "<fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill>"
             "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF4F81BD\"/>"
             "<bgColor indexed=\"64\"/></patternFill></fill>"
             "</fills>"
             "<borders count=\"1\">"
             "<border><left/><right/><top/><bottom/><diagonal/></border>"
             "</borders>"
             "<cellStyleXfs count=\"1\">"
             "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
             "</cellStyleXfs>"
             "<cellXfs count=\"2\">"
             "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
             "applyFont=\"1\" applyFill=\"1\" applyAlignment=\"1\">"
             "<alignment horizontal=\"center\"/></xf>"
             "</cellXfs>"
             "<cellStyles count=\"1\">"
             "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
             "</cellStyles>"
             "<dxfs count=\"0\"/>"
             "<tableStyles count=\"0\"/>"
             "</styleSheet>"},
    };
    for (const auto& [part, xml] : parts) {
        // Names the part in a failure message; without it, the failures of all rows would point to
        // the same line.
        SCOPED_TRACE(part);
        // Fatal, because at() throws for a missing key. A mere difference in the text is not
        // fatal, so the remaining parts are still compared. The excerpt is only worked out when
        // the comparison fails.
        ASSERT_TRUE(entries.contains(part));
        EXPECT_EQ(entries.at(part), xml) << first_difference(entries.at(part), xml);
    }
}

// A styled header cell of row 1.
std::string header(const char* ref, const char* text) {
    // The text is stored inline, in the cell itself, which is why the package needs no shared
    // strings part. s="1" is the 0-based index of the second cellXfs entry in styles.xml, the one
    // with font 1 and fill 2. The text goes in as it stands, so it must not hold characters that
    // XML needs escaped.
    return std::string("<c r=\"") + ref + "\" s=\"1\" t=\"inlineStr\"><is><t>" + text +
           "</t></is></c>";
}

TEST(TemplateXml, Worksheets) {
    const WrittenTemplate book;
    const auto entries = test::zip_entries(book.path);
    // Shared by the protected sheets. sheet="1" turns protection on; for the single actions, 1
    // means locked and 0 means still allowed, so cells can be selected but not formatted, sorted
    // or filtered, nor rows and columns inserted or deleted.
    const std::string protection =
        "<sheetProtection password=\"CC3D\" sheet=\"1\" objects=\"0\" scenarios=\"0\" "
        "formatCells=\"1\" formatColumns=\"1\" formatRows=\"1\" insertColumns=\"1\" "
        "insertRows=\"1\" insertHyperlinks=\"1\" deleteColumns=\"1\" deleteRows=\"1\" "
        "selectLockedCells=\"0\" sort=\"1\" autoFilter=\"1\" pivotTables=\"1\" "
        "selectUnlockedCells=\"0\"/>";
    // Holds only what differs from sheet to sheet; the rest of the worksheet XML is fixed text in
    // the loop below.
    struct Sheet {
        // The zip entry name, used as the key into entries.
        const char* part;
        // Alpha first, then red, green and blue: FF00FF00 is opaque green.
        const char* tab_colour;
        // Written by hand, not derived from headers, so both must change together: three headers
        // go with A1:C1. A single column is still written as a full range, A1:A1.
        const char* range;  // the header row: dimension and autofilter
        // Complete cell XML from header(), one string per column, starting at column A without
        // gaps.
        std::vector<std::string> headers;
        bool is_protected;
    };
    // The rows follow the order of the sheets in workbook.xml, so the third row is veriler. Only
    // the first two sheets are unprotected. Case matters in the header texts: sheets 1 and 7 have
    // ogrenci_Adi, sheet 4 has ogrenci_adi.
    const Sheet sheets[] = {
        {"xl/worksheets/sheet1.xml",
         "FF00FF00",
         "A1:B1",
         {header("A1", "ogrenci_Adi"), header("B1", "veli_mail")},
         false},
        {"xl/worksheets/sheet2.xml", "FF0000FF", "A1:A1", {header("A1", "kitaplar")}, false},
        {"xl/worksheets/sheet3.xml",
         "FFFF0000",
         "A1:C1",
         {header("A1", "kitaplar"), header("B1", "okuyanlar"), header("C1", "tarih")},
         true},
        {"xl/worksheets/sheet4.xml",
         "FFFFC0CB",
         "A1:C1",
         {header("A1", "ogrenci_adi"), header("B1", "toplam"), header("C1", "tarih")},
         true},
        {"xl/worksheets/sheet5.xml",
         "FF808080",
         "A1:B1",
         {header("A1", "ogrenciler"), header("B1", "son_2_ay")},
         true},
        {"xl/worksheets/sheet6.xml",
         "FF00FFFF",
         "A1:C1",
         {header("A1", "en_cok_okunan"), header("B1", "tarih"), header("C1", "ortalama")},
         true},
        {"xl/worksheets/sheet7.xml",
         "FFFFA500",
         "A1:B1",
         {header("A1", "ogrenci_Adi"), header("B1", "toplam")},
         true},
        {"xl/worksheets/sheet8.xml",
         "FF800080",
         "A1:D1",
         {header("A1", "ogrenci"), header("B1", "encok_okunan"), header("C1", "enaz_okunan"),
          header("D1", "aylar")},
         true},
    };
    // Has to be a reference: the test for the first sheet compares addresses, and a copy would
    // never match.
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.part);
        // Only the sheet in the first row is marked as selected, in line with activeTab="0" in
        // workbook.xml.
        const bool first = &s == &sheets[0];
        // Every header column is 25 characters wide, one <col> each.
        std::string cols;
        std::string cells;
        // Counts from 1 because col elements number columns that way, hence the c - 1 for the
        // vector. For veriler this gives col elements 1, 2 and 3 and the cells A1, B1 and C1, in
        // step.
        for (std::size_t c = 1; c <= s.headers.size(); ++c) {
            cols += "<col min=\"" + std::to_string(c) + "\" max=\"" + std::to_string(c) +
                    "\" width=\"25\" customWidth=\"1\"/>";
            cells += s.headers[c - 1];
        }
        // Children in the schema's order: sheetProtection after sheetData, before autoFilter.
        const std::string xml =
            std::string(declaration) +
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheetPr><tabColor rgb=\"" +
            s.tab_colour + "\"/></sheetPr><dimension ref=\"" + s.range +
            "\"/>"
            "<sheetViews><sheetView " +
            (first ? "tabSelected=\"1\" " : "") +
            "workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"15\"/><cols>" +
            cols + "</cols><sheetData><row r=\"1\">" + cells + "</row></sheetData>" +
            (s.is_protected ? protection : "") + "<autoFilter ref=\"" + s.range +
            "\"/>"
            "<pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" "
            "footer=\"0.5\"/>"
            "</worksheet>";
        // Stops the test before at() could throw on a missing worksheet; the trace above tells
        // which one it was.
        ASSERT_TRUE(entries.contains(s.part));
        EXPECT_EQ(entries.at(s.part), xml) << first_difference(entries.at(s.part), xml);
    }
}

}  // namespace
}  // namespace orvelin::store
