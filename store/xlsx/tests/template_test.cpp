/*
 * Checks the template workbook from both sides: the bytes that build_template returns, read by an
 * openpyxl script and by the store's own Workbook, and the file that extract_template puts on
 * disk. Each test that touches files works in its own TempDir. The password "1234" links the
 * cases, because the hash of legacy_password_hash must be the one stored on the protected sheet
 * veriler.
 */
#include "store/template.h"

#include <gtest/gtest.h>

#include <sstream>

#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

TEST(LegacyPasswordHash, MatchesKnownVectors) {
    // The hash is a 16-bit value in four hex digits. For "0", character code 30 shifted left by
    // one bit gives 60; XOR with the length 1 gives 61, and XOR with CE4B gives CE2A.
    const std::pair<const char*, const char*> vectors[] = {
        {"password", "83AF"},
        {"secret", "DAA7"},
        {"This is a longer phrase", "D14E"},
        {"0", "CE2A"},
        {"0123456789012345678901234", "FA98"},
        {"0123456789012345678901234567890", "D2D3"},
        {"", ""},
    };
    for (const auto& [password, hash] : vectors)
        EXPECT_EQ(legacy_password_hash(password), hash) << password;
}

TEST(Template, OpenpyxlSeesEverySheetAsPromised) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));
    const auto result =
        test::run_script("check_template.py", {path.string(), legacy_password_hash("1234")});
    EXPECT_EQ(result.status, 0) << result.output;
    // An exact match, so one extra line in the captured output fails the test even when the status
    // is 0.
    EXPECT_EQ(result.output, "OK\n");
}

TEST(Template, OurReaderSeesHeaderOnlySheets) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(path, build_template("1234"));
    Workbook book = Workbook::load(path);
    EXPECT_EQ(book.sheet_names().size(), 8u);
    Sheet veriler = book.sheet("veriler");
    EXPECT_EQ(veriler.last_row(), 1);
    EXPECT_TRUE(veriler.is_protected());
    EXPECT_EQ(veriler.password_hash(), legacy_password_hash("1234"));
    EXPECT_FALSE(book.sheet("ogrenci_listesi").is_protected());
    const SheetTable table = read_sheet_table(path, "veriler");
    EXPECT_EQ(table.columns, (std::vector<std::string>{"kitaplar", "okuyanlar", "tarih"}));
    EXPECT_TRUE(table.empty());
}

TEST(ExtractTemplate, WritesOnlyWhenNoFileIsThere) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    // The zip entries carry the time of writing (two-second steps): the file is the template
    // as built just before or just after.
    const std::string before = build_template("1234");
    extract_template(path, "1234");
    const std::string after = build_template("1234");
    const std::string written = test::read_bytes(path);
    EXPECT_TRUE(written == before || written == after);

    // These bytes are no zip at all, yet they must survive: what counts is that a file exists, not
    // whether it opens as a workbook.
    test::write_bytes(path, "damaged");
    extract_template(path, "1234");
    EXPECT_EQ(test::read_bytes(path), "damaged");

    test::write_bytes(path, "");
    extract_template(path, "1234");
    EXPECT_EQ(test::read_bytes(path), "");
}

TEST(ExtractTemplate, AFailureThrowsInTurkishAndPrintsNothing) {
    TempDir dir;
    const auto path = dir / "missing-folder" / "Orvelin.xlsx";
    testing::internal::CaptureStdout();
    try {
        extract_template(path, "1234");
        // Not fatal, so the test still reaches GetCapturedStdout below, which ends the capture.
        ADD_FAILURE() << "no failure";
    } catch (const StoreError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("bulunamadı"), std::string::npos) << text;
        EXPECT_NE(text.find("Orvelin.xlsx"), std::string::npos) << text;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace orvelin::store
