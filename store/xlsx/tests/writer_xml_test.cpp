// The exact XML the writers produce, one table per element: a cell of each kind, and the sheet
// protection record as the template carries it and as the edits make it.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/sheet_writer.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

TEST(WriterXml, ACellOfEachKind) {
    // A fresh style sheet of one format per case: the first added format is xf 1.
    const std::string styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    struct Case {
        Cell value;
        int style;
        const char* xml;
    };
    // Style 0 leaves out the s attribute, and a value with nothing to store gives no cell. The
    // text =1+1 and the date both expect s="1" because each needs an added format. The date is day
    // 46056 of the 1900 system, and noon adds .5.
    const Case cases[] = {
        {std::string("Ali"), 0, "<c r=\"C2\" t=\"inlineStr\"><is><t>Ali</t></is></c>"},
        {std::string("1984"), 3, "<c r=\"C2\" s=\"3\" t=\"inlineStr\"><is><t>1984</t></is></c>"},
        {std::string(" Ali "), 0,
         "<c r=\"C2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> Ali </t></is></c>"},
        {std::string("=1+1"), 0, "<c r=\"C2\" s=\"1\" t=\"inlineStr\"><is><t>=1+1</t></is></c>"},
        {std::string("a<b & \"c\"\x01_x0041_"), 0,
         "<c r=\"C2\" t=\"inlineStr\"><is><t>a&lt;b &amp; &quot;c&quot;_x0001__x005F_x0041_</t>"
         "</is></c>"},
        {2.5, 0, "<c r=\"C2\"><v>2.5</v></c>"},
        {100.0, 2, "<c r=\"C2\" s=\"2\"><v>100</v></c>"},
        {DateTime{2026, 2, 3, 12, 0, 0}, 0, "<c r=\"C2\" s=\"1\"><v>46056.5</v></c>"},
        {std::string(""), 0, ""},
        {Missing{}, 0, ""},
        {std::numeric_limits<double>::infinity(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // A new style sheet for each case keeps the added format at index 1; a shared one would
        // carry formats over from earlier cases.
        xlsx::StyleSheet sheet_styles(styles, "xl/styles.xml", "book.xlsx");
        std::string out;
        // Row 2, column 3 is what makes the reference C2 in the expected texts.
        xlsx::append_cell_xml(out, 2, 3, c.value, c.style, sheet_styles, false);
        EXPECT_EQ(out, c.xml);
    }
}

// The <sheetProtection .../> element of a worksheet part.
std::string protection_element(const std::filesystem::path& path, const std::string& part) {
    const std::string xml = test::zip_entries(path).at(part);
    std::smatch m;
    // Gives the first match, or an empty string when the part has no such element, so a missing
    // record shows up as a plain mismatch. The pattern relies on no attribute value holding a >
    // sign.
    return std::regex_search(xml, m, std::regex("<sheetProtection[^>]*/>")) ? m.str() : "";
}

TEST(WriterXml, TheProtectionRecord) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    // In this record 1 means that the action is blocked while the sheet is protected, and 0 that
    // it stays allowed; selecting cells is thus still possible.
    const std::string locked_actions =
        "formatCells=\"1\" formatColumns=\"1\" formatRows=\"1\" insertColumns=\"1\" "
        "insertRows=\"1\" insertHyperlinks=\"1\" deleteColumns=\"1\" deleteRows=\"1\" "
        "selectLockedCells=\"0\" sort=\"1\" autoFilter=\"1\" pivotTables=\"1\" "
        "selectUnlockedCells=\"0\"";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*edit)(Workbook&);
        const char* part;
        std::string xml;
    };
    // Together the cases show that the switch and the password are independent: switching on adds
    // no password attribute, switching off changes just sheet="1" to "0", and a new password
    // leaves the switch and the flags as they were.
    const Case cases[] = {
        {"the template's locked sheet", [](Workbook&) {}, "xl/worksheets/sheet3.xml",
         "<sheetProtection password=\"" + legacy_password_hash("1234") +
             "\" sheet=\"1\" objects=\"0\" scenarios=\"0\" " + locked_actions + "/>"},
        {"switched on where there was none",
         [](Workbook& b) { b.sheet("ogrenci_listesi").set_protection(true); },
         "xl/worksheets/sheet1.xml",
         "<sheetProtection sheet=\"1\" objects=\"0\" scenarios=\"0\" " + locked_actions + "/>"},
        {"switched off: the hash and flags stay",
         [](Workbook& b) { b.sheet("veriler").set_protection(false); }, "xl/worksheets/sheet3.xml",
         "<sheetProtection password=\"" + legacy_password_hash("1234") +
             "\" sheet=\"0\" objects=\"0\" scenarios=\"0\" " + locked_actions + "/>"},
        {"a new password", [](Workbook& b) { b.sheet("veriler").set_password("password"); },
         "xl/worksheets/sheet3.xml",
         "<sheetProtection password=\"83AF\" sheet=\"1\" objects=\"0\" scenarios=\"0\" " +
             locked_actions + "/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path, so the template is written afresh each time. Without this the
        // last case would start from the sheet that the one before had switched off, and would not
        // find sheet="1".
        test::write_bytes(path, build_template("1234"));
        Workbook book = Workbook::load(path);
        c.edit(book);
        book.save(path);
        EXPECT_EQ(protection_element(path, c.part), c.xml);
    }
}

}  // namespace
}  // namespace orvelin::store
