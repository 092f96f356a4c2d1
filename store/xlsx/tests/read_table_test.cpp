/*
 * Builds small xlsx packages by hand, zips them into a temporary folder and checks what
 * read_sheet_table and Workbook make of them. Each test passes raw row markup to book_with, writes
 * the returned entries as an archive and reads the sheet veriler back, as a table of records or
 * cell by cell. The cases centre on which rows count as records, how stored numbers turn into
 * dates, and which row append_row fills next.
 */
#include <gtest/gtest.h>

#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// Maps entry names to entry texts for write_zip. sheet_data lands inside an x:sheetData element,
// so its rows and cells need the x prefix too. A cell's s attribute is an index into cellXfs, not
// a format id: s="1" leads to format 14, s="2" to 170, s="3" to 171 and s="4" to 22.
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
    // The second header cell comes without an r attribute and takes the column after A1. Row 3 is
    // absent, row 5 has one styled cell without a value, and row 6 has a height but no cell.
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
    ASSERT_EQ(t.size(), 2u);  // rows 2 and 4; rows without values (3, 5, 6) are no records
    // Day 45292 is 1 January 2024 in the 1900 date system, and 91 days more give 1 April.
    EXPECT_EQ(t.records[0][0], Cell(DateTime{2024, 4, 1}));
    // Format 170 has the letter d in [Red] and in a quoted literal; neither makes it a date
    // format, so 1.5 stays a number.
    EXPECT_EQ(t.records[0][1], Cell(1.5));
    // 61 is 1 March 1900, since the 1900 system counts a 29 February 1900 as day 60; the fraction
    // .25 is six hours.
    EXPECT_EQ(t.records[0][2], Cell(DateTime{1900, 3, 1, 6, 0, 0}));
    EXPECT_EQ(t.records[1][0], Cell(Missing{}));
    EXPECT_EQ(t.records[1][1], Cell(DateTime{2024, 2, 29, 10, 20, 30}));
    EXPECT_EQ(t.records[1][2], Cell(Missing{}));  // a formula without a stored result
    EXPECT_EQ(t.records[1][3], Cell(9.0));

    // With date1904 set, days count from 1 January 1904, so the same 45383 falls 1462 days later.
    test::write_zip(path, book_with(data, true));
    t = read_sheet_table(path, "veriler");
    EXPECT_EQ(t.records[0][0], Cell(DateTime{2028, 4, 2}));

    Workbook book = Workbook::load(path);
    Sheet sheet = book.sheet("veriler");
    EXPECT_EQ(sheet.last_row(), 5);  // a cell that carries only a format counts
    EXPECT_EQ(sheet.last_column(), 4);
    EXPECT_EQ(sheet.cell(2, 1), Cell(DateTime{2028, 4, 2}));
    // The next record goes after the last value (row 4), into the formatted row 5.
    sheet.append_row({std::string("x"), std::string("y")});
    EXPECT_EQ(sheet.cell(5, 1), Cell(std::string("x")));
    sheet.append_row({std::string("z")});
    EXPECT_EQ(sheet.last_row(), 6);  // filled into the existing formatted row 6
    book.save(path);
    const auto entries = test::zip_entries(path);
    // The self-closing row is opened for the new cell and keeps its height attributes, and the
    // cell takes the x prefix of the sheet.
    EXPECT_NE(entries.at("xl/worksheets/sheet1.xml")
                  .find("<x:row r=\"6\" ht=\"30\" customHeight=\"1\"><x:c r=\"A6\" "
                        "t=\"inlineStr\"><x:is><x:t>z</x:t>"),
              std::string::npos)
        << entries.at("xl/worksheets/sheet1.xml");
}

// Styled empty rows that a spreadsheet program leaves behind, and a note right of the named
// columns: neither is a record, and the next record follows the last value.
TEST(ReadSheetTable, BlankRowsAreNoRecordsAndTheNextRowFollowsTheLastValue) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const auto text = [](const std::string& ref, const std::string& value) {
        return "<x:c r=\"" + ref + "\" t=\"inlineStr\"><x:is><x:t>" + value + "</x:t></x:is></x:c>";
    };
    std::string data = "<x:row r=\"1\">" + text("A1", "kitaplar") + text("B1", "okuyanlar") +
                       "</x:row><x:row r=\"2\">" + text("A2", "Momo") + text("B2", "Ali") +
                       "</x:row>";
    // These rows get a styled but empty B cell, and row 7 also gets a text in D7, so the last row
    // with a cell is 200 while the last value is in row 7.
    for (int r = 3; r <= 200; ++r) {
        const std::string n = std::to_string(r);
        data += "<x:row r=\"" + n + "\"><x:c r=\"B" + n + "\" s=\"1\"/>" +
                (r == 7 ? text("D7", "not") : "") + "</x:row>";
    }
    test::write_zip(path, book_with(data, false));
    SheetTable t = read_sheet_table(path, "veriler");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_FALSE(t.is_blank(0));
    EXPECT_TRUE(t.is_blank(1));  // only the unnamed column D holds a value
    // SheetTable counts records and columns from 0, so column 3 is D, while Sheet::cell counts
    // both from 1.
    EXPECT_EQ(t.cell(1, 3), Cell(std::string("not")));
    {
        Workbook book = Workbook::load(path);
        book.sheet("veriler").append_row({std::string("Heidi"), std::string("Can")});
        EXPECT_EQ(book.sheet("veriler").cell(8, 2), Cell(std::string("Can")));
        // Row 8 was filled in place rather than added, so the end of the sheet does not move.
        EXPECT_EQ(book.sheet("veriler").last_row(), 200);
    }

    // A value in the last row of the sheet leaves no room, and the text names its cell.
    data += "<x:row r=\"1048576\">" + text("C1048576", "x") + "</x:row>";
    test::write_zip(path, book_with(data, false));
    EXPECT_EQ(read_sheet_table(path, "veriler").size(), 3u);
    Workbook book = Workbook::load(path);
    try {
        book.sheet("veriler").append_row({std::string("Heidi")});
        ADD_FAILURE() << "appended";
    } catch (const StoreError& e) {
        // rfind with start 0 can match at the very beginning alone, so a result of 0 means the
        // message starts with this text.
        EXPECT_EQ(std::string(e.what()).rfind("'veriler' sayfası dolu: son satırdaki C1048576 "
                                              "hücresinde bir değer var",
                                              0),
                  0u)
            << e.what();
    }
}

TEST(ReadSheetTable, EmptySheetHasNoColumns) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    test::write_zip(path, book_with("", false));
    // Without a first row there are no names, and no value that would add a column.
    const SheetTable t = read_sheet_table(path, "veriler");
    EXPECT_TRUE(t.columns.empty());
    EXPECT_TRUE(t.empty());
}

}  // namespace
}  // namespace orvelin::store
