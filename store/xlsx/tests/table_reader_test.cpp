// read_sheet_table reads rows in place for the common cell shapes and by the general reader for
// the rest: both must give what the edit path's cell reader gives, for every shape a writer may
// use. And a read inflates only the entries it needs: damage there fails it, damage elsewhere
// shows at the next full load.

#include <gtest/gtest.h>

#include <algorithm>

#include "store/workbook.h"
#include "store/xlsx/tests/cells_as_table.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook with the sheets "veriler" (sheet1.xml) and "diger" (sheet2.xml), shared strings
// and styles (xf 1 is a date format).
std::map<std::string, std::string> two_sheet_book(const std::string& root_and_data,
                                                  const std::string& strings = "") {
    // root_and_data becomes the whole text of sheet1.xml, so a test can choose the prefix or hand
    // in broken markup. strings holds si elements, and a cell of type s refers to them by index
    // from 0.
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + main_ns +
             "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"veriler\" sheetId=\"1\" r:id=\"rId1\"/>"
             "<sheet name=\"diger\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", test::workbook_rels({{"worksheet", "worksheets/sheet1.xml"},
                                                            {"worksheet", "worksheets/sheet2.xml"},
                                                            {"sharedStrings", "sharedStrings.xml"},
                                                            {"styles", "styles.xml"}})},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + main_ns + "\">" + strings + "</sst>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + main_ns +
                              "\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                              "</styleSheet>"},
        {"xl/worksheets/sheet1.xml", root_and_data},
        {"xl/worksheets/sheet2.xml",
         "<worksheet xmlns=\"" + main_ns +
             "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"},
    };
}

// data goes in unescaped and unchecked, which the tests of malformed rows rely on.
std::string plain_sheet(const std::string& data) {
    return "<worksheet xmlns=\"" + main_ns + "\"><sheetData>" + data + "</sheetData></worksheet>";
}

// Loads the whole workbook, builds a second table from its cells and takes that as the yardstick
// for the given one. The ASSERT on the record count ends this helper before the loops could index
// a record that is not there; it does not end the calling test.
void expect_same_as_cell_reader(const std::filesystem::path& path, const SheetTable& table) {
    Workbook book = Workbook::load(path);
    const SheetTable cells = test::cells_as_table(book.sheet("veriler"));
    EXPECT_EQ(table.columns, cells.columns);
    ASSERT_EQ(table.records.size(), cells.records.size());
    // A record may keep its far cells aside: compare cell by cell.
    for (std::size_t i = 0; i < cells.records.size(); ++i)
        for (std::size_t c = 0; c < cells.columns.size(); ++c)
            EXPECT_EQ(table.cell(i, c), cells.records[i][c]) << i << ", " << c;
}

// Each case puts its rows below the same header and is checked twice: the first record against
// values written out by hand, then the whole table against the cell reader. The second check alone
// would miss an error both readers share.
TEST(TableReader, EveryCellShapeReadsAsTheCellReaderReadsIt) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    // Index 0 is plain text. Index 1 has two rich text runs that join to one text, with the
    // trailing space kept by xml:space. Index 2 holds the escape _x0041_ for the letter A,
    // followed by two entities, and gives A&<.
    const std::string strings =
        "<si><t>paylaşılan</t></si>"
        "<si><r><rPr><b/></rPr><t>Ay</t></r><r><t xml:space=\"preserve\">şe </t></r></si>"
        "<si><t>_x0041_&amp;&lt;</t></si>";
    struct Case {
        const char* what;
        std::string data;
        std::vector<Cell> record;  // the one record below the header "a", "b", "c"
    };
    // B1 refers to shared string 0, so the second column is called paylaşılan in each case.
    const std::string header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
        "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c></row>";
    // _x005F_ stands for an underscore, so _x005F_x0041_ gives the text _x0041_ and is not decoded
    // a second time to A. A carriage return, alone or before a line feed, becomes one line feed,
    // as XML requires. The phonetic run rPh adds nothing to the text. The c inside extLst is not a
    // cell of the row, and c2 in lower case is column C.
    const std::vector<Case> cases = {
        {"texts as this program writes them",
         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> Ali </t></is>"
         "</c><c r=\"B2\" t=\"inlineStr\"><is><t>1984</t></is></c><c r=\"C2\" "
         "t=\"inlineStr\"><is><t>=1+1</t></is></c></row>",
         {std::string(" Ali "), std::string("1984"), std::string("=1+1")}},
        {"entities, line ends and escapes",
         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>x &amp; &lt;y&gt; &#x130;&#305;</t>"
         "</is></c><c r=\"B2\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c><c r=\"C2\" "
         "t=\"inlineStr\"><is><t>bell_x0007_end _x005F_x0041_ a_b</t></is></c></row>",
         {std::string("x & <y> İı"), std::string("a\nb\nc"), std::string("bell\aend _x0041_ a_b")}},
        {"rich text, shared strings, phonetic runs",
         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>Ç</t></r><r><rPr><i/></rPr>"
         "<t>ağ</t></r><rPh><t>x</t></rPh></is></c><c r=\"B2\" t=\"s\"><v>1</v></c>"
         "<c r=\"C2\" t=\"s\"><v>2</v></c></row>",
         {std::string("Çağ"), std::string("Ayşe "), std::string("A&<")}},
        {"numbers, dates, booleans, errors, formulas",
         "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45383</v></c><c r=\"B2\" t=\"d\">"
         "<v>2024-02-29T10:20:30</v></c><c r=\"C2\" t=\"b\"><v>1</v></c></row>"
         "<row r=\"3\"><c r=\"A3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"B3\" t=\"str\"><f>A1</f>"
         "<v>x&amp;y</v></c><c r=\"C3\"><f>1+1</f><v>2</v></c></row>"
         "<row r=\"4\"><c r=\"A4\"><f>1+1</f></c><c r=\"B4\"><v></v></c>"
         "<c r=\"C4\" t=\"inlineStr\"><is><t/></is></c></row>",
         {DateTime{2024, 4, 1}, DateTime{2024, 2, 29, 10, 20, 30}, 1.0}},
        {"no r attributes, blanks, comments and CDATA between the markup",
         "\n  <row>\n    <c t=\"inlineStr\"><is><t>p</t></is></c>\n    <!-- note <c> -->"
         "<c><v> 7 </v></c ><?pi x?><c t=\"inlineStr\" ><is>\n<t><![CDATA[<q>]]></t></is></c>"
         "\n  </row >\n",
         {std::string("p"), 7.0, std::string("<q>")}},
        {"lower-case references, gaps and other elements in a row",
         "<row r=\"2\" spans=\"1:3\"><c r=\"c2\"><v>3</v></c><extLst><ext><c r=\"A2\"/></ext>"
         "</extLst></row><row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>son</t></is></c>"
         "<c r=\"D5\"><v>4</v></c></row>",
         {Missing{}, Missing{}, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_zip(path, two_sheet_book(plain_sheet(header + c.data), strings));
        const SheetTable table = read_sheet_table(path, "veriler");
        // One case has a value in D5, which adds a fourth column without a name, so just the first
        // three are compared.
        EXPECT_EQ(std::vector<std::string>(table.columns.begin(), table.columns.begin() + 3),
                  (std::vector<std::string>{"a", "paylaşılan", "c"}));
        ASSERT_FALSE(table.records.empty());
        ASSERT_GE(table.records[0].size(), 3u);
        EXPECT_EQ(std::vector<Cell>(table.records[0].begin(), table.records[0].begin() + 3),
                  c.record);
        // Rows after the first record have no values written out in their case; this comparison is
        // what checks them.
        expect_same_as_cell_reader(path, table);
    }

    // A prefixed namespace and an empty sheet data element.
    test::write_zip(path, two_sheet_book("<x:worksheet xmlns:x=\"" + main_ns +
                                         "\"><x:sheetData><x:row><x:c t=\"inlineStr\"><x:is><x:t "
                                         "xml:space=\"preserve\">ad </x:t></x:is></x:c></x:row>"
                                         "<x:row><x:c><x:v>5</x:v></x:c></x:row></x:sheetData>"
                                         "</x:worksheet>"));
    // No row or cell here has an r attribute: the first row becomes the header and the cell in the
    // second lands in its first column. The space after ad is part of the name.
    SheetTable table = read_sheet_table(path, "veriler");
    EXPECT_EQ(table.columns, std::vector<std::string>{"ad "});
    EXPECT_EQ(table.records, (std::vector<std::vector<Cell>>{{5.0}}));
    test::write_zip(
        path, two_sheet_book("<worksheet xmlns=\"" + main_ns + "\"><sheetData/></worksheet>"));
    EXPECT_TRUE(read_sheet_table(path, "veriler").columns.empty());
}

TEST(TableReader, EmptyTextsHoldNoValueAndValuesRightOfTheHeaderAreKept) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    test::write_zip(
        path,
        two_sheet_book(
            plain_sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>kitaplar</t></is></c>"
                        "<c r=\"B1\" t=\"inlineStr\"><is><t>okuyanlar</t></is></c></row>"
                        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Momo</t></is></c>"
                        "<c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"D2\" t=\"inlineStr\"><is>"
                        "<t>not</t></is></c></row>"
                        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t/></is></c></row>"),
            "<si><t></t></si>"));
    const SheetTable table = read_sheet_table(path, "veriler");
    // The columns run on to D, the last one with a value. C gets a place too, though no cell is in
    // it, so that an index in a record still matches the sheet column.
    EXPECT_EQ(table.columns, (std::vector<std::string>{"kitaplar", "okuyanlar", "", ""}));
    // The empty shared string is missing, and the row holding only an empty text is no record.
    EXPECT_EQ(table.records, (std::vector<std::vector<Cell>>{
                                 {std::string("Momo"), Missing{}, Missing{}, std::string("not")}}));
    expect_same_as_cell_reader(path, table);
}

TEST(TableReader, MalformedRowsAreRefused) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    // Each text goes into sheetData as it stands. The one that is closed twice gets its second end
    // tag from plain_sheet, and &nbsp; is an HTML name that XML does not define.
    const std::string cases[] = {
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c>",                    // row not closed
        "<row r=\"1\"><c r=\"A1\"><v>1</v></row>",                  // cell not closed
        "<row r=\"1\"><c r=\"A1\"><v>1</x></c></row>",              // wrong end tag
        "<row r=\"1\"><c r=\"A1\" t=inlineStr><v>1</v></c></row>",  // unquoted value
        "<row r=\"1\"><c r=\"A1\" t><v>1</v></c></row>",            // attribute without value
        "<row r=\"1\"><c r=\"A1\" t=\"s</c></row>",                 // attribute not closed
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>",  // closed twice
        "<row r=\"1\"><c r=\"A1\"><v>1 &nbsp;</v></c></row>",       // unknown entity
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#xD800;</t></is></c></row>",  // surrogate
        "<row r=\"1\"><extLst><ext></extLst></row>",              // skipped element open
        "<row r=\"x\"><c><v>1</v></c></row>",                     // bad row number
        "<row r=\"1\"><c =\"1\" r=\"A1\"><v>1</v></c></row>",     // attribute without a name
        "<row r=\"1\"><c r=\"A1\" / t=\"n\"><v>1</v></c></row>",  // stray slash
    };
    for (const std::string& data : cases) {
        SCOPED_TRACE(data);
        test::write_zip(path, two_sheet_book(plain_sheet(data)));
        try {
            read_sheet_table(path, "veriler");
            ADD_FAILURE() << "accepted";
        } catch (const StoreError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("'veriler'"), std::string::npos) << what;
            EXPECT_NE(what.find(path.string()), std::string::npos) << what;
        }
        // The edit path reads the same cells with the same tokenizer and refuses them too (a
        // row without cells it passes over).
        if (data.find("<c") != std::string::npos) {
            // Of the cases above, the open extLst is the one without a cell. Load and read sit in
            // one expression, so either may be the one to throw.
            EXPECT_THROW(Workbook::load(path).sheet("veriler").column_values(1), StoreError);
        }
    }
}

// Cut and altered sheets never crash the reader: every outcome is a table or a StoreError.
TEST(TableReader, DamagedSheetTextGivesATableOrAFailure) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const std::string sheet = plain_sheet(
        "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"inlineStr\"><is><t>ad</t></is></c>"
        "<c r=\"B1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" s=\"1\"><v>45383</v>"
        "</c><c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a&amp;b_x0041_ </t>"
        "</is></c><c r=\"C2\"><f>1</f><v>2</v></c></row>");
    // These characters carry markup, entities and escapes, plus a zero byte. The list is an array
    // of single characters, not a string, so sizeof counts exactly 12.
    const char replacements[] = {'<', '>', '/', '"', '\'', '=', ' ', '&', ';', '_', 'x', '\0'};
    // A fixed start value gives the same 600 texts on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 600; ++i) {
        std::string text = sheet;
        if (i % 3 == 0) {
            // A third of the rounds cut the text. The remainder is below the size, so at least one
            // character goes, and a remainder of 0 leaves an empty sheet entry.
            text.resize(next() % text.size());
        } else {
            // The other rounds overwrite characters: two for i = 4, where i % 3 is 1, and three
            // for i = 5. Two draws may hit the same place.
            for (int n = 0; n < 1 + i % 3; ++n)
                text[next() % text.size()] = replacements[next() % sizeof replacements];
        }
        SCOPED_TRACE(text);
        test::write_zip(path, two_sheet_book(text, "<si><t>a</t></si>"));
        try {
            const SheetTable table = read_sheet_table(path, "veriler");
            // Whatever the damage, a table that does come back must have a column for each cell of
            // a record.
            for (const auto& record : table.records) EXPECT_LE(record.size(), table.columns.size());
        } catch (const StoreError&) {
        }
    }
}

// Flips one byte in the middle of the stored data of entry `name`.
std::string damaged(std::string zip, const std::string& name) {
    // Walks the local file headers by their signature. zip is a copy, so the caller's bytes stay
    // whole.
    for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos;
         at = zip.find("PK\x03\x04", at + 4)) {
        // Zip numbers are stored low byte first: the bytes 34 12 give 0x1234. The cast to unsigned
        // char keeps bytes from 0x80 up from turning negative and filling the upper bits.
        auto u16 = [&](std::size_t o) {
            return static_cast<std::size_t>(static_cast<unsigned char>(zip[at + o])) |
                   static_cast<std::size_t>(static_cast<unsigned char>(zip[at + o + 1])) << 8;
        };
        auto u32 = [&](std::size_t o) { return u16(o) | u16(o + 2) << 16; };
        // The local header has the stored size at 18, the lengths of name and extra field at 26
        // and 28, and the name from 30 on. The size has to be in this header: if the archive wrote
        // it after the data instead, stored would be 0 and the flip would hit the first byte.
        const std::size_t name_size = u16(26), extra = u16(28), stored = u32(18);
        if (zip.compare(at + 30, name_size, name) != 0) continue;
        // XOR with a value other than 0 is certain to change the byte, and the length of the
        // archive stays the same, so the headers and offsets still fit.
        zip[at + 30 + name_size + extra + stored / 2] ^= 0x5A;
        return zip;
    }
    ADD_FAILURE() << "no entry " << name;
    return zip;
}

TEST(TableReader, OnlyTheEntriesReadCanFailTheRead) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const std::string all_text = plain_sheet(
        "<row><c t=\"inlineStr\"><is><t>ad</t></is></c></row>"
        "<row><c t=\"inlineStr\"><is><t>Ali</t></is></c></row>");
    test::write_zip(path, two_sheet_book(all_text, "<si><t>kullanılmayan</t></si>"));
    const std::string good = test::read_bytes(path);

    // Another sheet, the styles and the shared strings are not needed for an all-text sheet.
    for (const char* other :
         {"xl/worksheets/sheet2.xml", "xl/styles.xml", "xl/sharedStrings.xml"}) {
        SCOPED_TRACE(other);
        test::write_bytes(path, damaged(good, other));
        const SheetTable table = read_sheet_table(path, "veriler");
        EXPECT_EQ(table.records, (std::vector<std::vector<Cell>>{{std::string("Ali")}}));
        // A full load inflates all entries, so it does meet the damage that the table read passed
        // over.
        EXPECT_THROW(Workbook::load(path), StoreError);  // the next edit reports it
    }
    // The entries a read needs fail it, naming the file.
    for (const char* needed :
         {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
        SCOPED_TRACE(needed);
        test::write_bytes(path, damaged(good, needed));
        try {
            read_sheet_table(path, "veriler");
            ADD_FAILURE() << "accepted";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    // A number needs the styles (a date or not), a shared string the shared strings.
    const std::pair<const char*, const char*> uses[] = {
        {"xl/styles.xml", "<row><c><v>1</v></c></row>"},
        {"xl/sharedStrings.xml", "<row><c t=\"s\"><v>0</v></c></row>"},
    };
    for (const auto& [part, data] : uses) {
        SCOPED_TRACE(part);
        test::write_zip(path, two_sheet_book(plain_sheet(data), "<si><t>a</t></si>"));
        // The undamaged book is read first, which ties the failure after it to the damage. The
        // single row is the header, so even a column name needs the styles when it comes from a
        // number.
        EXPECT_NO_THROW(read_sheet_table(path, "veriler"));
        test::write_bytes(path, damaged(test::read_bytes(path), part));
        EXPECT_THROW(read_sheet_table(path, "veriler"), StoreError);
    }
}

}  // namespace
}  // namespace orvelin::store
