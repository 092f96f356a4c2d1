/*
 * Replaces sheets of a workbook built from the template and checks, through the project's own
 * readers and through openpyxl, that the new sheet holds the given table and the rest of the
 * package survives. Untouched sheet parts are compared with a snapshot taken before the change,
 * and values of each kind are written and read back. The last test first rewrites the namespace
 * prefixes of the package, so that edits and repeated saves run on markup the template itself does
 * not produce.
 */
#include <gtest/gtest.h>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

TEST(ReplaceSheet, NewPlainSheetAtSamePositionOthersUntouched) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));
    // replace_sheet writes to the same path, so the state to compare with has to be read first.
    const auto before = test::zip_entries(path);

    SheetTable empty;
    empty.columns = {"kitaplar", "okuyanlar", "tarih"};
    replace_sheet(path, "veriler", empty);

    const auto after = test::zip_entries(path);
    // sheet3.xml is left out because it is the part of veriler, the third sheet. at() throws for a
    // lost part, so a dropped sheet fails the test as well.
    for (int i : {1, 2, 4, 5, 6, 7, 8}) {
        const std::string part = "xl/worksheets/sheet" + std::to_string(i) + ".xml";
        EXPECT_EQ(after.at(part), before.at(part)) << part;
    }
    Workbook book = Workbook::load(path);
    EXPECT_EQ(book.sheet_names()[2], "veriler");
    Sheet veriler = book.sheet("veriler");
    EXPECT_EQ(veriler.last_row(), 1);
    EXPECT_FALSE(veriler.is_protected());
    EXPECT_EQ(veriler.password_hash(), "");
    const std::string& workbook = after.at("xl/workbook.xml");
    // localSheetId is the position of a sheet counted from 0, so 2 is veriler: names scoped to the
    // old sheet have to go with it. The other ids stay right because the new sheet keeps the old
    // position; a shift would tie them to the wrong sheets.
    EXPECT_EQ(workbook.find("localSheetId=\"2\""), std::string::npos);
    for (int i : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_NE(workbook.find("localSheetId=\"" + std::to_string(i) + "\""), std::string::npos)
            << i;

    // The next saved record switches protection on, without a password.
    veriler.set_protection(true);
    // The header is row 1, so this record becomes row 2, which the script below reads as v[2].
    veriler.append_row({std::string("Heidi"), std::string("Ali"), std::string("05.01.2026")});
    book.save(path);
    // In openpyxl a true flag such as formatCells means that the protected sheet blocks the
    // action, while a false objects leaves objects editable.
    EXPECT_EQ(
        test::openpyxl_checks(
            path,
            "wb = load_workbook(sys.argv[1])\n"
            "v = wb['veriler']\n"
            "assert wb.sheetnames.index('veriler') == 2\n"
            "assert v.protection.sheet and v.protection.password is None, v.protection.password\n"
            "assert v.protection.formatCells and v.protection.deleteRows and not "
            "v.protection.objects\n"
            "assert v.sheet_properties.tabColor is None and v.auto_filter.ref is None\n"
            "assert v.column_dimensions['A'].width == 13\n"
            "h = v['A1']\n"
            "assert h.font.b and h.border.bottom.style == 'thin' and h.fill.fill_type is None\n"
            "assert [c.value for c in v[2]] == ['Heidi', 'Ali', '05.01.2026']\n"
            "assert 'veriler' not in [ws.title for ws in wb.worksheets if ws.auto_filter.ref]\n"),
        "OK\n");
}

TEST(ReplaceSheet, WritesValuesByKind) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));
    SheetTable table;
    table.columns = {"ad", "sayi", "zaman"};
    // Record i goes to row i + 2, below the header: the record with nothing in it is row 4 and the
    // text 1984 is A5.
    table.records = {{std::string("=1+1"), 3.0, DateTime{2026, 2, 3, 4, 5, 6}},
                     {Missing{}, 2.5, std::string("")},
                     {Missing{}, Missing{}, Missing{}},
                     {std::string("1984"), Missing{}, Missing{}}};
    replace_sheet(path, "ogrenci_denetim", table);
    // The empty record is written as an empty row 4, which reads back as no record.
    const SheetTable back = read_sheet_table(path, "ogrenci_denetim");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.records[0][0], Cell(std::string("=1+1")));
    EXPECT_EQ(back.records[0][1], Cell(3.0));
    EXPECT_EQ(back.records[0][2], Cell(DateTime{2026, 2, 3, 4, 5, 6}));
    EXPECT_EQ(back.records[1][1], Cell(2.5));
    EXPECT_EQ(back.records[2][0], Cell(std::string("1984")));
    // A text that looks like a formula or a number must stay text: type s is a string where a
    // formula would be f, and quotePrefix keeps a spreadsheet program from taking it as a formula
    // once the cell is edited.
    EXPECT_EQ(
        test::openpyxl_checks(path,
                              "ws = load_workbook(sys.argv[1])['ogrenci_denetim']\n"
                              "assert ws['A2'].value == '=1+1' and ws['A2'].data_type == 's' and "
                              "ws['A2'].quotePrefix\n"
                              "assert ws['C2'].value == datetime.datetime(2026, 2, 3, 4, 5, 6)\n"
                              "assert ws['C2'].number_format == 'yyyy-mm-dd hh:mm:ss'\n"
                              "assert ws['A5'].value == '1984' and ws['A5'].data_type == 's'\n"),
        "OK\n");
}

// Files choose their own prefixes. A rewritten sheet entry keeps the declaration its link uses,
// the link is found by its namespace whatever its prefix, and a sheet's rows keep a prefix that
// their <sheetData> declares. lxml (namespace-aware) and openpyxl read every result.
TEST(ReplaceSheet, KeepsTheNamespacesThePrefixesOfTheFileNeed) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    struct Variant {
        const char* name;
        std::string from, to;  // in xl/workbook.xml
    };
    // The first two variants make the same edit, dropping r from the root element; the loop below
    // then declares r or ns2 on each sheet entry. The last one binds r to an unrelated namespace,
    // so code that looks for the prefix r alone would miss the link.
    const std::vector<Variant> variants = {
        {"r declared on each entry", " xmlns:r=\"" + rel + "\"><workbookPr", "><workbookPr"},
        {"another prefix on each entry", " xmlns:r=\"" + rel + "\"><workbookPr", "><workbookPr"},
        {"another prefix on the root", "xmlns:r=", "xmlns:rel="},
        {"r bound elsewhere, link under another prefix", "xmlns:r=\"" + rel + "\"",
         "xmlns:r=\"urn:other\" xmlns:q=\"" + rel + "\""},
    };
    for (std::size_t v = 0; v < variants.size(); ++v) {
        SCOPED_TRACE(variants[v].name);
        TempDir dir;
        const auto source = dir / "template.xlsx";
        const auto path = dir / "Orvelin.xlsx";
        test::write_bytes(source, build_template("1234"));
        auto entries = test::zip_entries(source);
        std::string& workbook = entries.at("xl/workbook.xml");
        // If the template does not hold the text, find gives npos and replace throws out_of_range,
        // so a variant cannot pass without its edit.
        workbook.replace(workbook.find(variants[v].from), variants[v].from.size(), variants[v].to);
        const std::string on_entry = v == 1 ? "ns2" : "r";
        for (std::size_t at = 0; (at = workbook.find(" r:id=", at)) != std::string::npos;) {
            const std::string link =
                v < 2    ? " xmlns:" + on_entry + "=\"" + rel + "\" " + on_entry + ":id="
                : v == 2 ? std::string(" rel:id=")
                         : std::string(" q:id=");
            workbook.replace(at, 6, link);
            // Skipping the inserted text matters for the first variant: its link ends in r:id=
            // again and would be found and expanded without end.
            at += link.size();
        }
        // The rows of veriler use a prefix declared on their <sheetData>.
        std::string& veriler = entries.at("xl/worksheets/sheet3.xml");
        const std::string x14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
        veriler.replace(veriler.find("<sheetData>"), 11,
                        "<sheetData xmlns:x14ac=\"" + x14ac + "\">");
        // The new attribute is well-formed just as long as the declaration on sheetData survives
        // the edits.
        veriler.replace(veriler.find("<row r=\"1\""), 10, "<row r=\"1\" x14ac:dyDescent=\"0.25\"");
        test::write_zip(path, entries);

        SheetTable table;
        table.columns = {"Öğrenci Adı", "Son 2 Ay Fark"};
        table.records = {{std::string("Ali"), 2.0}};
        {
            Workbook book = Workbook::load(path);
            book.replace_sheet("ogrenci_denetim", table);
            book.replace_sheet("yeni", table);
            Sheet sheet = book.sheet("veriler");
            sheet.append_row({std::string("K1"), std::string("Ali"), std::string("01.03.2026")});
            // Row 1 is the row that carries x14ac:dyDescent, so this edit touches markup that
            // needs the declared prefix.
            sheet.set_cell(1, 4, std::string("not"));
            book.save(path);
        }
        // Saved once more: every later save still finds every sheet.
        Workbook again = Workbook::load(path);
        EXPECT_EQ(again.sheet("veriler").cell(2, 2), Cell(std::string("Ali")));
        again.sheet("kitaplar_listesi").append_row({std::string("K1")});
        again.save(path);
        EXPECT_EQ(read_sheet_table(path, "ogrenci_denetim").records, table.records);
        EXPECT_EQ(read_sheet_table(path, "yeni").records, table.records);
        // lxml parses each entry of the archive and fails on a prefix that has no declaration in
        // scope.
        EXPECT_EQ(test::openpyxl_checks(path,
                                        "import zipfile\n"
                                        "from lxml import etree\n"
                                        "z = zipfile.ZipFile(sys.argv[1])\n"
                                        "for n in z.namelist():\n"
                                        "    etree.fromstring(z.read(n))\n"
                                        "wb = load_workbook(sys.argv[1])\n"
                                        "assert wb['ogrenci_denetim']['A2'].value == 'Ali'\n"
                                        "assert wb['yeni']['B2'].value == 2\n"
                                        "assert wb['veriler']['B2'].value == 'Ali'\n"
                                        "assert wb['kitaplar_listesi']['A2'].value == 'K1'\n"),
                  "OK\n");
    }
}

}  // namespace
}  // namespace orvelin::store
