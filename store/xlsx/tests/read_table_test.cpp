#include <gtest/gtest.h>

#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

std::map<std::string, std::string> book_with(const std::string& sheet_data, bool date1904) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml",
         "<workbook " + ns +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<workbookPr" +
             std::string(date1904 ? " date1904=\"1\"" : "") +
             "/><sheets><sheet name=\"veriler\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         test::workbook_rels({{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}})},
        {"xl/styles.xml",
         "<styleSheet " + ns +
             "><numFmts><numFmt numFmtId=\"170\" formatCode=\"[Red]0.00;&quot;d&quot;\"/>"
             "<numFmt numFmtId=\"171\" formatCode=\"dd\\.mm\\.yyyy\"/></numFmts>"
             "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/>"
             "<xf numFmtId=\"171\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<x:sheetData>" +
             sheet_data + "</x:sheetData></x:worksheet>"},
    };
}

TEST(ReadSheetTable, ValuesRowsAndDates) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const std::string data =
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>a</x:t></x:is></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t>b</x:t></x:is></x:c><x:c r=\"C1\" "
        "t=\"inlineStr\"><x:is><x:t>c</x:t></x:is></x:c></x:row>"
        "<x:row r=\"2\"><x:c r=\"A2\" s=\"1\"><x:v>45383</x:v></x:c><x:c r=\"B2\" "
        "s=\"2\"><x:v>1.5</x:v></x:c>"
        "<x:c r=\"C2\" s=\"3\"><x:v>61.25</x:v></x:c></x:row>"
        "<x:row r=\"4\"><x:c r=\"B4\" t=\"d\"><x:v>2024-02-29T10:20:30</x:v></x:c>"
        "<x:c r=\"C4\"><x:f>A2*2</x:f></x:c><x:c r=\"D4\"><x:v>9</x:v></x:c></x:row>"
        "<x:row r=\"5\"><x:c r=\"A5\" s=\"4\"/></x:row>"
        "<x:row r=\"6\" ht=\"30\" customHeight=\"1\"/>";
    test::write_zip(path, book_with(data, false));
    SheetTable t = read_sheet_table(path, "veriler");
    EXPECT_EQ(t.sheet_name, "veriler");
    // D4 holds a value right of the last name: it is kept, in a column without a name.
    EXPECT_EQ(t.columns, (std::vector<std::string>{"a", "b", "c", ""}));
    ASSERT_EQ(t.size(), 3u);  // rows 2-4; the empty row 3 between records counts, 5-6 do not
    EXPECT_EQ(t.records[0][0], Cell(DateTime{2024, 4, 1}));
    EXPECT_EQ(t.records[0][1], Cell(1.5));
    EXPECT_EQ(t.records[0][2], Cell(DateTime{1900, 3, 1, 6, 0, 0}));
    for (std::size_t c = 0; c < t.columns.size(); ++c) EXPECT_EQ(t.cell(1, c), Cell(Missing{}));
    EXPECT_EQ(t.records[2][0], Cell(Missing{}));
    EXPECT_EQ(t.records[2][1], Cell(DateTime{2024, 2, 29, 10, 20, 30}));
    EXPECT_EQ(t.records[2][2], Cell(Missing{}));  // a formula without a stored result
    EXPECT_EQ(t.records[2][3], Cell(9.0));

    test::write_zip(path, book_with(data, true));
    t = read_sheet_table(path, "veriler");
    EXPECT_EQ(t.records[0][0], Cell(DateTime{2028, 4, 2}));

    Workbook book = Workbook::load(path);
    Sheet sheet = book.sheet("veriler");
    EXPECT_EQ(sheet.last_row(), 5);  // a cell that carries only a format counts
    EXPECT_EQ(sheet.last_column(), 4);
    EXPECT_EQ(sheet.cell(2, 1), Cell(DateTime{2028, 4, 2}));
    sheet.append_row({std::string("x")});
    EXPECT_EQ(sheet.last_row(), 6);  // filled into the existing formatted row 6
    book.save(path);
    const auto entries = test::zip_entries(path);
    EXPECT_NE(entries.at("xl/worksheets/sheet1.xml")
                  .find("<x:row r=\"6\" ht=\"30\" customHeight=\"1\"><x:c r=\"A6\" "
                        "t=\"inlineStr\"><x:is><x:t>x</x:t>"),
              std::string::npos)
        << entries.at("xl/worksheets/sheet1.xml");
}

TEST(ReadSheetTable, EmptySheetHasNoColumns) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    test::write_zip(path, book_with("", false));
    const SheetTable t = read_sheet_table(path, "veriler");
    EXPECT_TRUE(t.columns.empty());
    EXPECT_TRUE(t.empty());
}

}  // namespace
}  // namespace orvelin::store
