// Text is written as text and read back exactly, whatever characters it holds.

#include <gtest/gtest.h>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/ooxml_text.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// Each entry can be changed by a writer or reader that guesses: digits taken for a number, outer
// spaces trimmed, a control character, or text that already looks like an _xHHHH_ escape. The bell
// entry is split in two because a \x escape takes in the hex digits after it, and the e of "end"
// is one.
const std::vector<std::string> tricky_texts = {
    "1984",
    "=1+1",
    " Ali ",
    "Ali ",
    "  ",
    "007",
    "1e5",
    "TRUE",
    "05.01.2026",
    "a\tb\nc",
    "<b>&amp;</b>\"'",
    "Çağla Işık Öztürk",
    "bell\x07"
    "end",
    "_x0041_",
    "_x005F_x0041_",
    "line\r\nend",
    "日本語",
    "=SUM(A1:A2)",
    "@mention",
    "-3",
};

TEST(OoxmlText, EscapesRoundTrip) {
    EXPECT_EQ(xlsx::escape_ooxml_text("a\x01"
                                      "b"),
              "a_x0001_b");
    // A text that already looks like an escape gets its first underscore written as _x005F_;
    // otherwise reading would turn _x0041_ into A.
    EXPECT_EQ(xlsx::escape_ooxml_text("_x0041_"), "_x005F_x0041_");
    EXPECT_EQ(xlsx::unescape_ooxml_text("_x005F_x0041_"), "_x0041_");
    // D83D and DE00 are a surrogate pair and must be joined into the single code point U+1F600,
    // four bytes in UTF-8.
    EXPECT_EQ(xlsx::unescape_ooxml_text("_x0041__xD83D__xDE00_"), "A\xF0\x9F\x98\x80");
    // FF cannot occur in UTF-8, so it becomes U+FFFD; this one change cannot be undone, and
    // tricky_texts has no such entry.
    EXPECT_EQ(xlsx::escape_ooxml_text("bad \xFF byte"), "bad \xEF\xBF\xBD byte");
    for (const auto& text : tricky_texts)
        EXPECT_EQ(xlsx::unescape_ooxml_text(xlsx::escape_ooxml_text(text)), text) << text;
}

TEST(TextCells, ReadBackExactlyByUsAndByOpenpyxl) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));
    {
        Workbook book = Workbook::load(path);
        Sheet sheet = book.sheet("kitaplar_listesi");
        for (const auto& text : tricky_texts) sheet.append_row({text});
        // This lands beside the first appended text, in a column the loop over records below does
        // not compare.
        sheet.set_cell(2, 2, std::string("=1+1"));  // through the cell editor as well
        book.save(path);
    }
    SheetTable table;
    table.columns = {"metin"};
    for (const auto& text : tricky_texts) table.records.push_back({text});
    // Loads the file saved above, so the block before it has to end with its save.
    replace_sheet(path, "ogrenci_denetim", table);

    for (const char* sheet : {"kitaplar_listesi", "ogrenci_denetim"}) {
        const SheetTable back = read_sheet_table(path, sheet);
        // Stops the test on a wrong count, since the loop below indexes back.records by position.
        ASSERT_EQ(back.size(), tricky_texts.size()) << sheet;
        for (std::size_t i = 0; i < tricky_texts.size(); ++i) {
            EXPECT_EQ(back.records[i][0], Cell(tricky_texts[i])) << sheet << " " << i;
        }
    }
    Workbook book = Workbook::load(path);
    EXPECT_EQ(book.sheet("kitaplar_listesi").cell(2, 2), Cell(std::string("=1+1")));

    // A second reader checks that the cells are typed as strings and that quotePrefix is set on
    // exactly those texts that begin with an equals sign.
    const auto result = test_support::run_python(
        "import sys, json\n"
        "from openpyxl import load_workbook\n"
        "wb = load_workbook(sys.argv[1])\n"
        "out = {}\n"
        "for name in ('kitaplar_listesi', 'ogrenci_denetim'):\n"
        "    ws = wb[name]\n"
        "    cells = [r[0] for r in ws.iter_rows(min_row=2)]\n"
        "    assert all(c.data_type == 's' for c in cells), [c.data_type for c in cells]\n"
        "    assert all(c.quotePrefix == c.value.startswith('=') for c in cells)\n"
        "    out[name] = [c.value for c in cells]\n"
        "print(json.dumps(out, ensure_ascii=False))\n",
        {path.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    // openpyxl does not decode _xHHHH_ escapes; it still reads the part, which is well-formed.
    for (const auto& text : {"\"1984\"", "\"=1+1\"", "\" Ali \"", "\"bell_x0007_end\"",
                             "\"Çağla Işık Öztürk\"", "\"a\\tb\\nc\"", "\"  \""})
        EXPECT_NE(result.output.find(text), std::string::npos) << text << "\n" << result.output;
}

}  // namespace
}  // namespace orvelin::store
