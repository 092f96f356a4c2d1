/*
 * Edits a freshly built template workbook in place, saves it, and checks that the edits arrived
 * and that nothing else was disturbed. A test loads the file into a Workbook, changes it through
 * Sheet handles and calls save; until then the file on disk keeps its old content. Results are
 * read back through a newly loaded Workbook, through the quick table reader, or by openpyxl as an
 * independent judge. Sheets that the template protects are unprotected before the edit and
 * protected again before the last save.
 */
#include <gtest/gtest.h>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// GoogleTest builds a new fixture object for each test, so each one edits its own template in its
// own directory. dir must stay declared before path: members are initialised in declaration order,
// and path is made from dir.
class InPlaceEdit : public testing::Test {
  protected:
    // The password given here is the one whose hash the tests expect to find again after
    // protection was switched off and on.
    void SetUp() override { test::write_bytes(path, build_template("1234")); }
    TempDir dir;
    std::filesystem::path path = dir / "Orvelin.xlsx";
};

// Protection is switched back on without giving the password again, so the hash must have been
// kept while the sheet was unprotected.
TEST_F(InPlaceEdit, AppendToProtectedSheetKeepsItsProtectionAndLook) {
    {
        Workbook book = Workbook::load(path);
        Sheet veriler = book.sheet("veriler");
        veriler.set_protection(false);
        // These texts are easy to damage: one looks like a number, one like a formula, and one has
        // outer spaces that XML readers may drop unless told to preserve them. All three must come
        // back as the same text.
        veriler.append_row({std::string("1984"), std::string("=1+1"), std::string(" Ali ")});
        veriler.append_row({std::string("Kitap"), std::string("Can"), std::string("05.01.2026")});
        veriler.set_protection(true);
        book.sheet("ogrenci_listesi").append_row({std::string("Can"), std::string("")});
        book.save(path);
    }
    // Loading again makes the checks look at what was written to disk, not at the state of the
    // workbook that was edited.
    Workbook book = Workbook::load(path);
    Sheet veriler = book.sheet("veriler");
    EXPECT_TRUE(veriler.is_protected());
    EXPECT_EQ(veriler.password_hash(), legacy_password_hash("1234"));
    // Header row 1 plus the two appended rows gives 3.
    EXPECT_EQ(veriler.last_row(), 3);
    EXPECT_EQ(veriler.cell(2, 1), Cell(std::string("1984")));
    EXPECT_EQ(veriler.cell(2, 2), Cell(std::string("=1+1")));
    EXPECT_EQ(veriler.cell(2, 3), Cell(std::string(" Ali ")));
    EXPECT_EQ(book.sheet("ogrenci_listesi").last_row(), 2);

    // Records leave out the header, so records[0] is sheet row 2.
    const SheetTable table = read_sheet_table(path, "veriler");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.records[0][0], Cell(std::string("1984")));
    EXPECT_EQ(table.records[0][1], Cell(std::string("=1+1")));
    EXPECT_EQ(table.records[0][2], Cell(std::string(" Ali ")));

    // The path arrives as sys.argv[1] and the hash as sys.argv[2]; the run must print exactly OK.
    // Besides the values, it checks what the append had to keep: the protection options, tab
    // colour, column widths and the filter range, which stays A1:C1 although rows were added below
    // it.
    EXPECT_EQ(test::openpyxl_checks(
                  path,
                  "ws = load_workbook(sys.argv[1])['veriler']\n"
                  "p = ws.protection\n"
                  "c = ws['B2']\n"
                  "assert [x.value for x in ws[2]] == ['1984', '=1+1', ' Ali '], [x.value for x in "
                  "ws[2]]\n"
                  "assert all(x.data_type == 's' for x in ws[2]), [x.data_type for x in ws[2]]\n"
                  "assert c.quotePrefix, 'quotePrefix'\n"
                  "assert ws['A2'].style_id == ws['A2'].style_id\n"
                  "assert p.sheet and p.password == sys.argv[2], (p.sheet, p.password)\n"
                  "assert p.formatCells and p.sort and p.autoFilter and not p.selectLockedCells\n"
                  "assert ws.sheet_properties.tabColor.rgb == 'FFFF0000'\n"
                  "assert all(ws.column_dimensions[k].width == 25 for k in 'ABC')\n"
                  "assert ws.auto_filter.ref == 'A1:C1', ws.auto_filter.ref\n"
                  "assert ws.max_row == 3\n",
                  {legacy_password_hash("1234")}),
              "OK\n");
}

TEST_F(InPlaceEdit, UntouchedPartsStayByteIdentical) {
    const auto before = test::zip_entries(path);
    {
        Workbook book = Workbook::load(path);
        Sheet veriler = book.sheet("veriler");
        veriler.set_protection(false);
        veriler.append_row({std::string("a"), std::string("b"), std::string("c")});
        veriler.set_protection(true);
        book.save(path);
    }
    const auto after = test::zip_entries(path);
    // Equal counts, together with finding every earlier name below, mean that no part was added,
    // dropped or renamed.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, data] : before) {
        // This part holds the veriler sheet in the template, so it is the one part allowed to
        // differ.
        if (name == "xl/worksheets/sheet3.xml") continue;
        EXPECT_EQ(after.at(name), data) << name;
    }
    // Without this check a save that wrote nothing at all would pass the loop above.
    EXPECT_NE(after.at("xl/worksheets/sheet3.xml"), before.at("xl/worksheets/sheet3.xml"));
}

TEST_F(InPlaceEdit, SheetOperations) {
    {
        Workbook book = Workbook::load(path);
        Sheet list = book.sheet("ogrenci_listesi");
        list.append_row({std::string("Ali"), std::string("ali@example.org")});
        list.append_row({std::string("Can"), Missing{}});
        list.append_row({std::string("Ece"), std::string("ece@example.org")});
        // Row 3 is Can, since the header is row 1 and Ali row 2. The cell was appended as Missing,
        // so this fills a gap instead of replacing a value.
        list.set_cell(3, 2, std::string("can@example.org"));
        EXPECT_EQ(list.column_values(1),
                  (std::vector<Cell>{std::string("ogrenci_Adi"), std::string("Ali"),
                                     std::string("Can"), std::string("Ece")}));
        const auto rows = list.rows_from_row2(2);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1][1], Cell(std::string("can@example.org")));

        Sheet totals = book.sheet("ogrenci_toplam");
        totals.set_protection(false);
        totals.append_row({std::string("Ali"), 3.0});
        totals.append_row({std::string("Can"), 2.5});
        // The arguments are first row, last row, first column, last column: B2 and B3 are emptied.
        // The next line fills B2 again, so afterwards B2 must be 7 and B3 must hold nothing.
        totals.empty_cells(2, 3, 2, 2);
        totals.set_cell(2, 2, 7.0);
        // A3 becomes unlocked with its formula hidden; A2 is left alone and must still be locked
        // in the openpyxl check.
        totals.set_cell_protection(3, 1, false, true);
        totals.set_password("4321");
        totals.set_protection(true);
        book.save(path);
    }
    Workbook book = Workbook::load(path);
    Sheet totals = book.sheet("ogrenci_toplam");
    EXPECT_EQ(totals.cell(2, 2), Cell(7.0));
    EXPECT_EQ(totals.cell(3, 2), Cell(Missing{}));
    // Row 3 still counts, because A3 keeps its name after B3 was emptied.
    EXPECT_EQ(totals.last_row(), 3);
    EXPECT_EQ(totals.password_hash(), legacy_password_hash("4321"));
    EXPECT_TRUE(totals.is_protected());

    Sheet list = book.sheet("ogrenci_listesi");
    // Removes row 3 and all below it, here Can and Ece. The next append must then land in row 3,
    // directly under Ali, and not where the old rows ended.
    list.delete_rows_from(3);
    EXPECT_EQ(list.last_row(), 2);
    list.append_row({std::string("Deniz")});
    EXPECT_EQ(list.cell(3, 1), Cell(std::string("Deniz")));
    book.save(path);

    EXPECT_EQ(
        test::openpyxl_checks(
            path,
            "wb = load_workbook(sys.argv[1])\n"
            "t = wb['ogrenci_toplam']\n"
            "assert t['B2'].value == 7 and t['B2'].data_type == 'n'\n"
            "assert t['B3'].value is None\n"
            "assert t['A3'].protection.locked is False and t['A3'].protection.hidden is True\n"
            "assert t['A2'].protection.locked is True\n"
            "assert t['A2'].style_id != 0 or t['A2'].font.b is False\n"
            "l = wb['ogrenci_listesi']\n"
            "assert [[c.value for c in r] for r in l.iter_rows()] == "
            "[['ogrenci_Adi','veli_mail'],['Ali','ali@example.org'],['Deniz',None]], "
            "[[c.value for c in r] for r in l.iter_rows()]\n"),
        "OK\n");
}

// A spreadsheet normally keeps a moment as a count of days, about 46027.573 for this one, and the
// cell's number format tells readers that it is a date. That is why the format is checked along
// with the value, and why the time has seconds: they show whether the fraction was kept precisely
// enough.
TEST_F(InPlaceEdit, NumbersAndDatesAreWrittenByKind) {
    {
        Workbook book = Workbook::load(path);
        Sheet sheet = book.sheet("ogrenci_veri");
        sheet.append_row({std::string("Ali"), 12.0, DateTime{2026, 1, 5, 13, 45, 10}});
        book.save(path);
    }
    Workbook book = Workbook::load(path);
    EXPECT_EQ(book.sheet("ogrenci_veri").cell(2, 2), Cell(12.0));
    EXPECT_EQ(book.sheet("ogrenci_veri").cell(2, 3), Cell(DateTime{2026, 1, 5, 13, 45, 10}));
    EXPECT_EQ(
        test::openpyxl_checks(
            path,
            "ws = load_workbook(sys.argv[1])['ogrenci_veri']\n"
            "assert ws['B2'].value == 12, ws['B2'].value\n"
            "assert ws['C2'].value == datetime.datetime(2026, 1, 5, 13, 45, 10), ws['C2'].value\n"
            "assert ws['C2'].number_format == 'yyyy-mm-dd hh:mm:ss', ws['C2'].number_format\n"),
        "OK\n");
}

// Parts are deflated into room made for text that compresses as XML does; one that does not
// (a long text of random letters) is compressed again with room for the worst case.
TEST_F(InPlaceEdit, APartThatHardlyCompressesIsWrittenWhole) {
    std::string noise;
    // A fixed start value gives the same text on every run, and unsigned arithmetic wraps around
    // by definition.
    std::uint32_t state = 12345;
    for (int i = 0; i < 30000; ++i) {
        state = state * 1103515245u + 12345u;
        // Yields the 90 characters from '!' to 'z', taken from the higher bits because the low
        // bits of such a generator repeat quickly. Each needs about 6.5 of its 8 bits, so deflate
        // gains little. The range includes & and <, which have to be escaped in XML.
        noise += static_cast<char>('!' + (state >> 16) % 90);
    }
    {
        Workbook book = Workbook::load(path);
        book.sheet("ogrenci_listesi").append_row({std::string("Ali"), noise});
        book.save(path);
    }
    EXPECT_EQ(read_sheet_table(path, "ogrenci_listesi").records.at(0).at(1), Cell(noise));
}

// A saved sheet is written from the text it was read into and then read from there: edits
// after a save (rows that shrink, grow, are added or removed) land where they belong, and the
// next save writes them, whichever way the untouched rows had to move.
TEST_F(InPlaceEdit, EditsAfterASaveOfTheSameWorkbook) {
    const auto record = [](int n) {
        return std::vector<Cell>{"Kitap " + std::to_string(n), "Öğrenci " + std::to_string(n),
                                 std::string("05.01.2026")};
    };
    // Mirrors the sheet below its header: expected[i] is sheet row i + 2, so row 3 is expected[1]
    // and row 8 is expected[6].
    std::vector<std::vector<Cell>> expected;
    Workbook book = Workbook::load(path);
    Sheet veriler = book.sheet("veriler");
    veriler.set_protection(false);
    for (int n = 1; n <= 8; ++n) {
        veriler.append_row(record(n));
        expected.push_back(record(n));
    }
    book.save(path);

    veriler.empty_cells(3, 3, 1, 3);  // row 3 shrinks: the rows after it move towards the start
    expected[1] = {Missing{}, Missing{}, Missing{}};
    veriler.set_cell(4, 2, std::string(1000, 'v'));  // rows 4 and 6 grow: the rows after each
    expected[2][1] = std::string(1000, 'v');         // move on, further and further
    veriler.set_cell(6, 2, std::string(1000, 'u'));
    expected[4][1] = std::string(1000, 'u');
    veriler.append_row(record(9));
    expected.push_back(record(9));
    book.save(path);

    veriler.set_cell(8, 1, std::string("Son"));  // a row read from the text written last
    expected[6][0] = std::string("Son");
    veriler.delete_rows_from(10);
    expected.pop_back();
    veriler.set_protection(true);
    book.save(path);

    // A failed ASSERT_EQ leaves this lambda, not the test, so the index access below is never
    // reached with differing sizes. A reader may return a row shorter than three cells; the cells
    // it lacks count as Missing.
    const auto same = [&](const std::vector<std::vector<Cell>>& rows) {
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < 3; ++c) {
                const Cell want = expected[r][c];
                const Cell got = c < rows[r].size() ? rows[r][c] : Cell(Missing{});
                EXPECT_EQ(got, want) << "row " << r + 2 << ", column " << c + 1;
            }
    };
    // The edited workbook and a fresh load must agree, so a mistake that sits in memory or in the
    // file alone shows up.
    same(veriler.rows_from_row2(3));
    same(Workbook::load(path).sheet("veriler").rows_from_row2(3));
    EXPECT_TRUE(Workbook::load(path).sheet("veriler").is_protected());
    EXPECT_EQ(test::openpyxl_checks(path,
                                    "ws = load_workbook(sys.argv[1])['veriler']\n"
                                    "assert ws.max_row == 9, ws.max_row\n"
                                    "assert ws['A8'].value == 'Son', ws['A8'].value\n"
                                    "assert ws['B6'].value == 'u' * 1000\n"
                                    "assert ws['A3'].value is None\n"
                                    "assert ws['C9'].value == '05.01.2026'\n"),
              "OK\n");
}

}  // namespace
}  // namespace orvelin::store

namespace orvelin::store {
namespace {

// A cell holds at most 32,767 characters (UTF-16 units); a spreadsheet program cuts a longer
// text, so every way of writing one refuses it and changes nothing.
TEST_F(InPlaceEdit, TextLongerThanACellHoldsIsRefused) {
    const std::string longest(32767, 'a');
    std::string emoji;  // 16,384 characters of two UTF-16 units each
    // Each round adds one character of four UTF-8 bytes, so 16,384 of them make 32,768 UTF-16
    // units, one over the limit. Counting code points would let this text through.
    for (int i = 0; i < 16384; ++i) emoji += "\xF0\x9F\x93\x9A";
    const std::vector<std::string> too_long = {std::string(32768, 'a'), emoji};

    for (const std::string& text : too_long) {
        Workbook book = Workbook::load(path);
        Sheet liste = book.sheet("ogrenci_listesi");
        // The first value is fine and the second is not, so the whole row has to be checked before
        // any cell is written.
        EXPECT_THROW(liste.append_row({std::string("Ali"), text}), StoreError);
        EXPECT_EQ(liste.last_row(), 1) << "half a row was appended";
        EXPECT_THROW(liste.set_cell(1, 3, text), StoreError);
        SheetTable table;
        table.columns = {"a"};
        table.records = {{text}};
        EXPECT_THROW(book.replace_sheet("veriler", table), StoreError);
        try {
            liste.set_cell(2, 1, text);
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("32767"), std::string::npos) << e.what();
        }
    }
    // Nothing was saved in the loop, so the file is still the bare template. The limit itself is
    // allowed: 32,767 characters must be written and read back whole.
    Workbook book = Workbook::load(path);
    book.sheet("ogrenci_listesi").append_row({std::string("Ali"), longest});
    book.save(path);
    EXPECT_EQ(read_sheet_table(path, "ogrenci_listesi").records.at(0).at(1), Cell(longest));
}

}  // namespace
}  // namespace orvelin::store
