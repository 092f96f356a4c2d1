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
    const auto before = test::zip_entries(path);

    SheetTable empty;
    empty.columns = {"kitaplar", "okuyanlar", "tarih"};
    replace_sheet(path, "veriler", empty);

    const auto after = test::zip_entries(path);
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
    EXPECT_EQ(workbook.find("localSheetId=\"2\""), std::string::npos);
    for (int i : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_NE(workbook.find("localSheetId=\"" + std::to_string(i) + "\""), std::string::npos)
            << i;

    // The next saved record switches protection on, without a password.
    veriler.set_protection(true);
    veriler.append_row({std::string("Heidi"), std::string("Ali"), std::string("05.01.2026")});
    book.save(path);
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

}  // namespace
}  // namespace orvelin::store
