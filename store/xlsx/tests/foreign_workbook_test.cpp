// Workbooks written by other programs survive an in-place edit and replace_sheet.

#include <gtest/gtest.h>

#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// The shape spreadsheet programs write: shared strings with rich-text and phonetic runs, a style
// sheet of their own with a custom date format, filter names local to sheets, a formula with its
// cached value and a calculation chain, a prefix-free main namespace plus extension namespaces.
std::map<std::string, std::string> spreadsheet_program_parts() {
    // Spliced into the root element of the workbook, style, shared string and sheet parts.
    // mc:Ignorable names the x14ac prefix, so its declaration has to survive wherever a part is
    // rewritten; losing it would leave attributes such as x14ac:dyDescent with an undeclared
    // prefix.
    const std::string ns =
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "mc:Ignorable=\"x14ac\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"";
    std::map<std::string, std::string> parts;
    // An in-place edit adds no part and removes none, so this list must come through it byte for
    // byte, including the line break after the XML declaration.
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        ">"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        ">"
        "<Override PartName=\"/xl/worksheets/sheet3.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        ">"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/"
        ">"
        "</Types>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    // The relationships stand in reverse order, and the target of rId1 is absolute from the
    // package root while the others are relative to xl/. A sheet is therefore found correctly only
    // by following its r:id and resolving both forms of target, not by counting entries.
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet3.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"/xl/worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId5\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId6\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId7\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
        "Target=\"calcChain.xml\"/>"
        "</Relationships>";
    // Three kinds of number must not be mixed up here. sheetId (4, 2, 9) is a free label, r:id
    // leads to the part, and localSheetId is the zero-based position in the sheets list: 0 is
    // ogrenci_listesi, 1 is veriler, 2 is Özet Sayfa. The name toplam has no localSheetId and so
    // belongs to the whole workbook.
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<workbook " + ns +
        "><fileVersion appName=\"xl\" lastEdited=\"7\"/><workbookPr "
        "defaultThemeVersion=\"166925\"/>"
        "<bookViews><workbookView xWindow=\"0\" yWindow=\"0\" windowWidth=\"28800\" "
        "windowHeight=\"12300\" activeTab=\"1\"/></bookViews>"
        "<sheets><sheet name=\"ogrenci_listesi\" sheetId=\"4\" r:id=\"rId1\"/>"
        "<sheet name=\"veriler\" sheetId=\"2\" r:id=\"rId2\"/>"
        "<sheet name=\"Özet Sayfa\" sheetId=\"9\" r:id=\"rId3\"/></sheets>"
        "<definedNames>"
        "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"1\" "
        "hidden=\"1\">veriler!$A$1:$C$3</definedName>"
        "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"2\" hidden=\"1\">'Özet "
        "Sayfa'!$A$1:$B$1</definedName>"
        "<definedName name=\"_xlnm.Print_Area\" "
        "localSheetId=\"0\">ogrenci_listesi!$A$1:$B$9</definedName>"
        "<definedName name=\"toplam\">'Özet Sayfa'!$B$2</definedName>"
        "</definedNames><calcPr calcId=\"191029\"/></workbook>";
    // Cells refer to cellXfs by zero-based position: s="1" is the date style, through custom
    // format 164, and s="2" is the italic coloured font. The date format is known only from this
    // table, so a reader that recognises built-in formats alone would return C2 of veriler as a
    // plain number.
    parts["xl/styles.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<styleSheet " + ns +
        "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/></numFmts>"
        "<fonts count=\"2\" x14ac:knownFonts=\"1\"><font><sz val=\"11\"/><name "
        "val=\"Arial\"/></font>"
        "<font><i/><sz val=\"11\"/><color rgb=\"FFC00000\"/><name val=\"Arial\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyFont=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles>"
        "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
        "defaultPivotStyle=\"PivotStyleLight16\"/>"
        "</styleSheet>";
    // Cells refer to these entries by zero-based position. Entry 5 is split into two formatted
    // runs, "Ay" and "şe ", followed by a phonetic reading that is not part of the text. Entry 7
    // carries an _x0041_ escape, which stands for the letter A, next to ordinary XML entities.
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst " + ns +
        " count=\"9\" uniqueCount=\"8\">"
        "<si><t>ogrenci_Adi</t></si><si><t>veli_mail</t></si><si><t>kitaplar</t></si>"
        "<si><t>okuyanlar</t></si><si><t>tarih</t></si>"
        "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>Ay</t></r><r><t xml:space=\"preserve\">şe "
        "</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>アイ</t></rPh><phoneticPr fontId=\"1\"/></si>"
        "<si><t>Çalıkuşu</t></si><si><t>_x0041_&amp;&lt;</t></si></sst>";
    // Lists D2 of the sheet with sheetId 2, the formula cell in veriler. The list is right only as
    // long as that formula exists, which matters once the sheet is replaced.
    parts["xl/calcChain.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c "
        "r=\"D2\" i=\"2\"/></calcChain>";
    // The cols element gives columns 1 and 2 the style 2, and row 2 has no B2 at all. A cell added
    // below can therefore take its look from the column, which the edit test checks on A3.
    parts["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet " + ns +
        "><dimension ref=\"A1:B2\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
        "<cols><col min=\"1\" max=\"2\" width=\"30.7109375\" style=\"2\" customWidth=\"1\"/></cols>"
        "<sheetData><row r=\"1\" spans=\"1:2\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"2\" "
        "t=\"s\"><v>0</v></c><c r=\"B1\" s=\"2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\" spans=\"1:2\"><c r=\"A2\" s=\"2\" t=\"s\"><v>5</v></c></row></sheetData>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/></worksheet>";
    // Collects what an append has to step around: line breaks and indents between rows, a formula
    // in D2 beyond the last column name, a formula in C3 whose cached result is text, and after
    // the rows a SHA-512 protection, a filter and an extension list. New rows must go before the
    // end of sheetData and leave the elements behind it in their order.
    parts["xl/worksheets/sheet2.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet " + ns +
        "><sheetPr><tabColor rgb=\"FF00B050\"/></sheetPr><dimension ref=\"A1:D3\"/>"
        "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"1\" max=\"3\" width=\"20\" "
        "customWidth=\"1\"/></cols>"
        "<sheetData>\r\n  <row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c><c r=\"B1\" "
        "t=\"s\"><v>3</v></c><c r=\"C1\" t=\"s\"><v>4</v></c></row>\r\n"
        "  <row r=\"2\"><c r=\"A2\" t=\"s\"><v>6</v></c><c r=\"B2\" t=\"s\"><v>5</v></c><c "
        "r=\"C2\" s=\"1\"><v>45383</v></c>"
        "<c r=\"D2\"><f>1+1</f><v>2</v></c></row>\r\n"
        "  <row r=\"3\"><c r=\"A3\" t=\"s\"><v>7</v></c><c r=\"B3\" t=\"s\"><v>5</v></c><c "
        "r=\"C3\" t=\"str\"><f>\"x\"</f><v>05.09.2025</v></c></row>\r\n"
        "</sheetData><sheetProtection algorithmName=\"SHA-512\" hashValue=\"abc=\" "
        "saltValue=\"def=\" spinCount=\"100000\" sheet=\"1\" objects=\"1\" scenarios=\"1\"/>"
        "<autoFilter ref=\"A1:C3\"/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
        "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "<extLst><ext "
        "uri=\"{00000000-0000-0000-0000-000000000000}\"><x14ac:dummy/></ext></extLst></worksheet>";
    // The header is an inline string here, and row 2 starts at B2 without an A2, so a cell's
    // column comes from its reference and not from its place in the row. Neither edit names this
    // sheet, and its bytes must not change.
    parts["xl/worksheets/sheet3.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet " + ns +
        "><dimension ref=\"A1:B2\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData><row r=\"1\"><c r=\"A1\" "
        "t=\"inlineStr\"><is><t>ad</t></is></c></row>"
        "<row r=\"2\"><c r=\"B2\"><v>3.5</v></c></row></sheetData>"
        "<autoFilter ref=\"A1:B1\"/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
        "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
    return parts;
}

// Reads through the quick table reader alone, with no edit before it, so a failure here points at
// reading and not at saving.
TEST(SpreadsheetProgramWorkbook, ReadsSharedRichAndDateCells) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    test::write_zip(path, spreadsheet_program_parts());
    const SheetTable table = read_sheet_table(path, "veriler");
    // D2 holds a formula's value right of the last name: kept in a column without a name.
    EXPECT_EQ(table.columns, (std::vector<std::string>{"kitaplar", "okuyanlar", "tarih", ""}));
    ASSERT_EQ(table.size(), 2u);
    // The cached value of D2 is returned; the formula 1+1 itself is not.
    EXPECT_EQ(table.records[0][3], Cell(2.0));
    EXPECT_EQ(table.records[0][0], Cell(std::string("Çalıkuşu")));
    // Both runs of the rich text are joined, the trailing space is kept and the phonetic reading
    // is left out.
    EXPECT_EQ(table.records[0][1], Cell(std::string("Ayşe ")));
    // The cell stores 45383 with style 1. Day 45292 is 1 January 2024, and 91 days later is 1
    // April.
    EXPECT_EQ(table.records[0][2], Cell(DateTime{2024, 4, 1}));
    // The stored text is _x0041_&amp;&lt;: the entities become & and <, and the escape becomes A.
    EXPECT_EQ(table.records[1][0], Cell(std::string("A&<")));
    EXPECT_EQ(table.records[1][2], Cell(std::string("05.09.2025")));  // a formula's cached text
}

// Runs two changes on the same file, one after the other: first an edit in place, which must keep
// all that it does not touch, then replace_sheet, which discards the old sheet but must leave its
// neighbours alone. The second step also has to keep what the first one saved.
TEST(SpreadsheetProgramWorkbook, SurvivesInPlaceEditAndReplaceSheet) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    test::write_zip(path, spreadsheet_program_parts());
    {
        Workbook book = Workbook::load(path);
        Sheet veriler = book.sheet("veriler");
        // The stored SHA-512 hash cannot be turned back into a password, so switching protection
        // off and on has to keep the old attributes for the hash to be there afterwards.
        veriler.set_protection(false);
        veriler.append_row({std::string("Yeni"), std::string("Ayşe "), std::string("06.01.2026")});
        veriler.set_protection(true);
        Sheet list = book.sheet("ogrenci_listesi");
        list.append_row({std::string("Can"), std::string("can@example.org")});
        book.save(path);
    }
    auto entries = test::zip_entries(path);
    const auto original = spreadsheet_program_parts();
    // The shared strings are unchanged although new texts were appended, because those are written
    // into their cells as inline strings. The calculation chain can stay too, as no formula was
    // touched.
    for (const char* same : {"xl/worksheets/sheet3.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                             "xl/calcChain.xml", "[Content_Types].xml"})
        EXPECT_EQ(entries.at(same), original.at(same)) << same;
    const std::string& veriler_xml = entries.at("xl/worksheets/sheet2.xml");
    EXPECT_NE(veriler_xml.find("hashValue=\"abc=\""), std::string::npos);
    EXPECT_NE(veriler_xml.find("<extLst>"), std::string::npos);
    // The old row must keep its own wording, with the reference to shared string 6, instead of
    // being written anew from the values read.
    EXPECT_NE(veriler_xml.find("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>6</v></c>"), std::string::npos);
    // the new cell in a styled column carries the column's style
    EXPECT_NE(entries.at("xl/worksheets/sheet1.xml").find("<c r=\"A3\" s=\"2\" t=\"inlineStr\">"),
              std::string::npos)
        << entries.at("xl/worksheets/sheet1.xml");

    // Three columns replace a sheet that had a value in a fourth, so nothing of the old formula in
    // D2 may remain.
    SheetTable replacement;
    replacement.columns = {"kitaplar", "okuyanlar", "tarih"};
    replacement.records = {{std::string("Heidi"), std::string("Ali"), std::string("01.02.2026")}};
    replace_sheet(path, "veriler", replacement);
    entries = test::zip_entries(path);
    EXPECT_EQ(entries.at("xl/worksheets/sheet3.xml"), original.at("xl/worksheets/sheet3.xml"));
    // The one formula was in the replaced sheet, so a chain still pointing to D2 would refer to a
    // cell that no longer exists.
    EXPECT_EQ(entries.count("xl/calcChain.xml"), 0u);
    const std::string& workbook = entries.at("xl/workbook.xml");
    // The hidden filter name of veriler, position 1, has to go with the old sheet. The names at
    // positions 0 and 2 keep their numbers, which holds because the new sheet takes the place of
    // the old one; if it moved to the end, Özet Sayfa would become position 1 and its filter name
    // would point to the wrong sheet.
    EXPECT_EQ(workbook.find("localSheetId=\"1\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("localSheetId=\"2\" hidden=\"1\">'Özet Sayfa'!$A$1:$B$1"),
              std::string::npos);
    EXPECT_NE(workbook.find("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"),
              std::string::npos);
    EXPECT_NE(workbook.find("<definedName name=\"toplam\">"), std::string::npos);

    const SheetTable back = read_sheet_table(path, "veriler");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.records[0][1], Cell(std::string("Ali")));
    // The row appended by the first step is in another sheet and must have survived the
    // replacement.
    EXPECT_EQ(read_sheet_table(path, "ogrenci_listesi").records.back()[0],
              Cell(std::string("Can")));

    // Unlike the edit in place, a replacement starts the sheet afresh: protection, tab colour and
    // filter are gone, while the sheet order and the filter of Özet Sayfa stay.
    EXPECT_EQ(
        test::openpyxl_checks(
            path,
            "wb = load_workbook(sys.argv[1])\n"
            "assert wb.sheetnames == ['ogrenci_listesi', 'veriler', 'Özet Sayfa'], wb.sheetnames\n"
            "v = wb['veriler']\n"
            "assert [[c.value for c in r] for r in v.iter_rows()] == "
            "[['kitaplar','okuyanlar','tarih'],['Heidi','Ali','01.02.2026']]\n"
            "assert not v.protection.sheet and v.sheet_properties.tabColor is None\n"
            "assert v.auto_filter.ref is None\n"
            "assert wb['Özet Sayfa'].auto_filter.ref == 'A1:B1'\n"
            "assert wb['ogrenci_listesi']['A3'].value == 'Can'\n"),
        "OK\n");
}

// Repeats the two steps on a workbook made by openpyxl. This one has a password stored as a legacy
// hash, a real date cell, and a target sheet for replace_sheet that does not exist yet.
TEST(OpenpyxlWorkbook, SurvivesInPlaceEditAndReplaceSheet) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const auto made = test::run_script("make_openpyxl_book.py", {path.string()});
    // Stops here if the script failed, with its output as the message, since the checks below need
    // the file it makes.
    ASSERT_EQ(made.status, 0) << made.output;
    const SheetTable before = read_sheet_table(path, "veriler");
    ASSERT_EQ(before.size(), 2u);
    // records[1][2] is cell C3: the second record is sheet row 3. The same moment is checked again
    // after both steps.
    EXPECT_EQ(before.records[1][2], Cell(DateTime{2025, 9, 1, 8, 30, 0}));
    {
        Workbook book = Workbook::load(path);
        Sheet veriler = book.sheet("veriler");
        EXPECT_EQ(veriler.password_hash(), legacy_password_hash("1234"));
        veriler.set_protection(false);
        veriler.append_row({std::string("Emil"), std::string("Ali"), std::string("07.01.2026")});
        veriler.set_protection(true);
        book.save(path);
    }
    // The names hold non-ASCII letters and the record mixes text with a number, so encoding and
    // cell kinds are both tried on a newly added sheet.
    SheetTable audit;
    audit.columns = {"Öğrenci Adı", "Son 2 Ay Fark"};
    audit.records = {{std::string("Ali"), 2.0}};
    replace_sheet(path, "ogrenci_denetim", audit);  // not there: added after the last sheet
    // The appended record is row 4, below a header and two records, while the filter stays at
    // A1:C3. The sheet notlar and the name hedef that points into it must be as before. The added
    // sheet gets a header look of its own: bold, centred, top-aligned, with thin borders and no
    // fill.
    EXPECT_EQ(
        test::openpyxl_checks(
            path,
            "wb = load_workbook(sys.argv[1])\n"
            "assert wb.sheetnames == "
            "['ogrenci_listesi','kitaplar_listesi','veriler','notlar','ogrenci_denetim'], "
            "wb.sheetnames\n"
            "v = wb['veriler']\n"
            "assert v['C3'].value == datetime.datetime(2025, 9, 1, 8, 30)\n"
            "assert [c.value for c in v[4]] == ['Emil','Ali','07.01.2026']\n"
            "assert v.protection.sheet and v.protection.password == sys.argv[2]\n"
            "assert v['A1'].font.b and v.auto_filter.ref == 'A1:C3'\n"
            "assert wb['notlar']['B2'].value == 42 and wb['notlar']['A1'].value == 'kendi notum'\n"
            "assert wb.defined_names['hedef'].attr_text == 'notlar!$B$2'\n"
            "d = wb['ogrenci_denetim']\n"
            "assert [[c.value for c in r] for r in d.iter_rows()] == [['Öğrenci Adı','Son 2 Ay "
            "Fark'],['Ali',2]]\n"
            "h = d['A1']\n"
            "assert h.font.b and h.border.left.style == 'thin' and h.border.top.style == 'thin'\n"
            "assert h.alignment.horizontal == 'center' and h.alignment.vertical == 'top'\n"
            "assert h.fill.fill_type is None\n",
            {legacy_password_hash("1234")}),
        "OK\n");
}

}  // namespace
}  // namespace orvelin::store
