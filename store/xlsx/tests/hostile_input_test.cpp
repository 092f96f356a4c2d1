// Small files that name huge coordinates or counts: a read costs what the file holds, not what
// its coordinates span, and past the bounds it stops with a Turkish error naming the file.

#include <gtest/gtest.h>

#include <string>

#include "store/workbook.h"
#include "store/xlsx/read_limits.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

const std::string main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook whose only sheet is "veriler" with the given rows, shared strings and formats.
std::map<std::string, std::string> book(const std::string& rows, const std::string& strings,
                                        const std::string& formats = "<xf numFmtId=\"0\"/>") {
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + main_ns +
             "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"veriler\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", test::workbook_rels({{"worksheet", "worksheets/sheet1.xml"},
                                                            {"sharedStrings", "sharedStrings.xml"},
                                                            {"styles", "styles.xml"}})},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + main_ns + "\">" + strings + "</sst>"},
        {"xl/styles.xml",
         "<styleSheet xmlns=\"" + main_ns + "\"><cellXfs>" + formats + "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + main_ns + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
}

std::string text_cell(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

const std::string header = "<row r=\"1\">" + text_cell("A1", "kitaplar") +
                           text_cell("B1", "okuyanlar") + text_cell("C1", "tarih") + "</row>";

std::string record_row(int row) {
    const std::string r = std::to_string(row);
    return "<row r=\"" + r + "\">" + text_cell("A" + r, "Kitap " + r) + text_cell("B" + r, "Ali") +
           text_cell("C" + r, "05.01.2026") + "</row>";
}

// The failure text of reading "veriler", or "" when the read succeeds.
std::string read_failure(const std::filesystem::path& path) {
    try {
        read_sheet_table(path, "veriler");
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

TEST(HostileInput, FarCoordinatesCostWhatTheFileHolds) {
    TempDir dir;
    const auto path = dir / "book.xlsx";

    // One value in the last cell of the sheet: the rows between are no records, and the one
    // value is kept aside in a blank record (no named column holds a value).
    test::write_zip(path, book(header + record_row(2) + "<row r=\"1048576\">" +
                                   text_cell("XFD1048576", "son") + "</row>",
                               ""));
    SheetTable table = read_sheet_table(path, "veriler");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.columns.size(), 16384u);
    EXPECT_EQ(table.records[0].size(), 3u);
    EXPECT_FALSE(table.is_blank(0));
    EXPECT_TRUE(table.is_blank(1));
    EXPECT_EQ(table.cell(1, 16383), Cell(std::string("son")));
    EXPECT_EQ(table.cell(1, 0), Cell(Missing{}));
    EXPECT_EQ(table.column_at(16383).back(), Cell(std::string("son")));

    // A note typed in column XFD of a 1,000-record log, and a name in XFD1: the records keep
    // their three cells, the note is kept, and a rewrite of the sheet keeps it in place.
    std::string rows = "<row r=\"1\">" + text_cell("A1", "kitaplar") +
                       text_cell("B1", "okuyanlar") + text_cell("C1", "tarih") +
                       text_cell("XFD1", "uzak") + "</row>";
    for (int r = 2; r <= 1001; ++r) {
        rows += record_row(r);
        if (r == 500) rows.insert(rows.size() - 6, text_cell("XFD500", "not"));
    }
    test::write_zip(path, book(rows, ""));
    table = read_sheet_table(path, "veriler");
    ASSERT_EQ(table.size(), 1000u);
    for (const auto& record : table.records) ASSERT_EQ(record.size(), 3u);
    ASSERT_EQ(table.far_cells.size(), 1u);
    EXPECT_EQ(table.column("uzak")[498], Cell(std::string("not")));
    EXPECT_EQ(table.column("okuyanlar")[999], Cell(std::string("Ali")));

    table.records.pop_back();  // as the deletion of the last record does
    replace_sheet(path, "veriler", table);
    const SheetTable again = read_sheet_table(path, "veriler");
    EXPECT_EQ(again.size(), 999u);
    EXPECT_EQ(again.columns, table.columns);
    EXPECT_EQ(again.records, table.records);
    EXPECT_EQ(again.far_cells, table.far_cells);
    EXPECT_EQ(test::openpyxl_checks(path,
                                    "import warnings; warnings.simplefilter('ignore')\n"
                                    "ws = load_workbook(sys.argv[1])['veriler']\n"
                                    "assert ws['XFD1'].value == 'uzak'\n"
                                    "assert ws['XFD500'].value == 'not'\n"
                                    "assert ws['B1000'].value == 'Ali' and ws.max_row == 1000\n"),
              "OK\n");
}

TEST(HostileInput, SharedStringsAndCellsAreBounded) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const std::string uses_last_string = "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>" +
                                         std::to_string(xlsx::max_shared_strings - 1) +
                                         "</v></c><c r=\"B2\" t=\"s\"><v>0</v></c></row>";
    std::string strings = "<si><t>Ali</t></si>";
    for (std::size_t i = 1; i < xlsx::max_shared_strings; ++i) strings += "<si/>";

    // As many empty strings as a read takes: read, the empty one is no value.
    test::write_zip(path, book(header + uses_last_string, strings));
    const SheetTable table = read_sheet_table(path, "veriler");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.records[0], (std::vector<Cell>{Missing{}, std::string("Ali"), Missing{}}));

    struct Case {
        const char* what;
        std::string rows, strings, expected;  // expected: a piece of the failure text
        std::string formats = "<xf numFmtId=\"0\"/>";
    };
    std::string cells_past_bound = "<row r=\"1\">";
    for (char c = 'A'; c <= 'H'; ++c) cells_past_bound += text_cell(std::string(1, c) + "1", "s");
    cells_past_bound += "</row>";
    for (std::size_t r = 0; r <= xlsx::max_table_cells / 8; ++r)  // one record too many
        cells_past_bound += "<row><c><v>1</v></c></row>";
    std::string long_string_everywhere = header;  // 2,100 copies of 32,767 characters
    for (int r = 2; r <= 2101; ++r)
        long_string_everywhere += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" +
                                  std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>";
    const Case cases[] = {
        {"one string more", header + uses_last_string, strings + "<si/>",
         "en çok 2000000 paylaşılan metin"},
        {"a long string in many cells", long_string_everywhere,
         "<si><t>" + std::string(xlsx::max_cell_characters, 'a') + "</t></si>",
         "sayfadaki metinler okunabilecek en çok 64 MB'ı aşıyor"},
        {"20 million empty strings", header + uses_last_string, std::string(20'000'000 * 5, ' '),
         "çok büyük"},
        {"a cell more than a table keeps", cells_past_bound, "", "2000000 hücreden fazlasını"},
        // A part read as a tree costs many times its size: a million formats are refused.
        {"a million cell formats", header + "<row><c><v>1</v></c></row>", "", "en çok 4 MB",
         std::string(1'000'000 * 5, ' ')},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [text, item] : {std::pair{&c.strings, "<si/>"}, std::pair{&c.formats, "<xf/>"}}) {
            if (!text->starts_with(' ')) continue;
            for (std::size_t i = 0; i < text->size(); i += 5) text->replace(i, 5, item);
        }
        test::write_zip(path, book(c.rows, c.strings, c.formats));
        const std::string failure = read_failure(path);
        EXPECT_NE(failure.find(c.expected), std::string::npos) << failure;
        EXPECT_NE(failure.find(path.string()), std::string::npos) << failure;
    }

    // The edit path reading the column of names counts the text it hands out too.
    test::write_zip(path,
                    book(long_string_everywhere,
                         "<si><t>" + std::string(xlsx::max_cell_characters, 'a') + "</t></si>"));
    Workbook edited = Workbook::load(path);
    try {
        (void)edited.sheet("veriler").column_values(2);
        ADD_FAILURE() << "the column was read whole";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("en çok 64 MB"), std::string::npos) << e.what();
    }
}

// No cell holds more than 32,767 characters (UTF-16 units). A longer one, inline or shared, is
// refused by both readers naming the sheet and the cell, without keeping its text; one of the
// full length is read, however many bytes its letters or escapes take.
TEST(HostileInput, ACellLongerThanACellHoldsIsRefused) {
    TempDir dir;
    const auto path = dir / "book.xlsx";
    const std::size_t over = xlsx::max_cell_characters + 1;
    std::string turkish;
    for (std::size_t i = 0; i < xlsx::max_cell_characters; ++i) turkish += "ş";
    std::string escaped;  // line ends as spreadsheet programs store them
    for (std::size_t i = 0; i < xlsx::max_cell_characters; ++i) escaped += "_x000D_";
    const auto b2 = [](const std::string& cell) {
        return header + "<row r=\"2\">" + text_cell("A2", "K1") + cell + "</row>";
    };
    const std::string shared_b2 = "<c r=\"B2\" t=\"s\"><v>1</v></c>";
    struct Case {
        const char* what;
        std::string rows, strings;
        bool refused;
    };
    const Case cases[] = {
        {"inline", b2(text_cell("B2", std::string(over, 'a'))), "", true},
        {"inline with entities",
         b2(text_cell("B2",
                      [&] {
                          std::string t;
                          for (std::size_t i = 0; i < over; ++i) t += "&amp;";
                          return t;
                      }())),
         "", true},
        {"a number", b2("<c r=\"B2\"><v>" + std::string(over, '1') + "</v></c>"), "", true},
        {"shared", b2(shared_b2), "<si><t>x</t></si><si><t>" + std::string(over, 'a') + "</t></si>",
         true},
        {"shared in runs", b2(shared_b2),
         "<si><t>x</t></si><si><r><t>" + std::string(over / 2, 'a') + "</t></r><r><t>" +
             std::string(over - over / 2, 'a') + "</t></r></si>",
         true},
        {"an unused long shared string", b2(text_cell("B2", "Ali")),
         "<si><t>" + std::string(over, 'a') + "</t></si>", false},
        {"the full length in Turkish letters", b2(text_cell("B2", turkish)), "", false},
        {"the full length in escapes", b2(text_cell("B2", escaped)), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_zip(path, book(c.rows, c.strings));
        std::string edit_failure;
        try {
            Workbook book = Workbook::load(path);
            (void)book.sheet("veriler").cell(2, 2);
        } catch (const StoreError& e) {
            edit_failure = e.what();
        }
        for (const std::string& failure : {read_failure(path), edit_failure}) {
            if (!c.refused) {
                EXPECT_EQ(failure, "");
                continue;
            }
            EXPECT_NE(failure.find("'veriler' sayfası okunamadı (B2 hücresindeki değer çok uzun "
                                   "(bir hücre en çok 32767 karakter alır))"),
                      std::string::npos)
                << failure;
            EXPECT_NE(failure.find(path.string()), std::string::npos) << failure;
        }
    }
}

}  // namespace
}  // namespace orvelin::store
