// Damaged or hostile workbooks give a clear failure that names the file or sheet, never a crash,
// and the file stays as it was.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <functional>

#include "store/store_error.h"
#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"
#include "store/xlsx/zip_package.h"

namespace orvelin::store {
namespace {

using test::TempDir;

// Feeds damaged workbooks to the store and checks that it refuses them with a StoreError whose
// message holds an expected text. Most cases go through expect_failure, which tries reading and
// editing and then compares the file's bytes. The workbooks come from one_sheet_book, a map of
// parts that a test can change before zipping, or from good archives whose bytes are cut or
// patched afterwards. Some checks run the other way, so that a good archive must still be read.
const std::string main_ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A one-sheet workbook ("veriler") with the given sheet XML body and shared strings.
std::map<std::string, std::string> one_sheet_book(
    const std::string& sheet_data, const std::string& strings = "<si><t>a</t></si>") {
    // The shared strings hold a single text by default, so index 0 is valid and higher ones are
    // not. There is no styles part.
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"xl/workbook.xml",
         "<workbook " + main_ns +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"veriler\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         test::workbook_rels(
             {{"worksheet", "worksheets/sheet1.xml"}, {"sharedStrings", "sharedStrings.xml"}})},
        {"xl/sharedStrings.xml", "<sst " + main_ns + ">" + strings + "</sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet " + main_ns + "><sheetData>" + sheet_data + "</sheetData></worksheet>"},
    };
}

// Both ways in: reading a table, and loading for an edit and reading the sheet's cells.
void expect_failure(const std::filesystem::path& path, const std::string& must_mention) {
    // Some cases have no readable file at the path (a missing file, a link to itself), so
    // read_bytes has to cope with that and give the same result both times.
    const std::string before = test::read_bytes(path);
    try {
        read_sheet_table(path, "veriler");
        // ADD_FAILURE does not end the function, so the edit path below is tried even when the
        // read wrongly succeeds.
        ADD_FAILURE() << "read_sheet_table accepted " << must_mention;
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(must_mention), std::string::npos) << e.what();
    }
    // Any of these steps may be the one that throws. Saving comes last, so a fault that slips
    // through all of them would also show in the byte comparison.
    try {
        Workbook book = Workbook::load(path);
        Sheet sheet = book.sheet("veriler");
        sheet.column_values(1);
        sheet.append_row({std::string("x")});
        book.save(path);
        ADD_FAILURE() << "the edit accepted " << must_mention;
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(must_mention), std::string::npos) << e.what();
    }
    // Comparing inside EXPECT_TRUE keeps the archive's binary bytes out of the failure output.
    EXPECT_TRUE(test::read_bytes(path) == before) << "the file changed";
}

TEST(BadInput, DamagedFiles) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    expect_failure(path, "bulunamadı");  // missing file

    const std::string good = build_template("1234");
    // The record that ends a zip takes 22 bytes when it has no comment, so cutting 30 removes it
    // and also the last 8 bytes of the central directory before it.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not a zip", "kitaplar;okuyanlar;tarih\n"},
        {"truncated zip", good.substr(0, good.size() / 2)},
        {"cut in the central directory", good.substr(0, good.size() - 30)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        test::write_bytes(path, bytes);
        // Nothing inside these files can be named, so the message has to give the path.
        expect_failure(path, path.string());
    }

    // For a directory only the type of the error is checked, and only on the reading path.
    const std::filesystem::path folder = dir / "folder.xlsx";
    std::filesystem::create_directory(folder);
    EXPECT_THROW(read_sheet_table(folder, "veriler"), StoreError);
}

TEST(BadInput, BrokenParts) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    auto parts = one_sheet_book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    // The rest of the package stays whole, so the message must name the part that is absent.
    parts.erase("xl/workbook.xml");
    test::write_zip(path, parts);
    expect_failure(path, "xl/workbook.xml");

    parts = one_sheet_book("");
    // The text stops inside the `<sheet>` tag.
    parts["xl/workbook.xml"] = "<workbook " + main_ns + "><sheets><sheet name=\"veriler\"";
    test::write_zip(path, parts);
    expect_failure(path, "xl/workbook.xml");

    // The `</c>` is left out, so `</row>` meets an open cell. Faults in a sheet are reported by
    // the sheet's name, not by its part.
    parts = one_sheet_book("<row r=\"1\"><c r=\"A1\"><v>1</v></row>");
    test::write_zip(path, parts);
    expect_failure(path, "'veriler'");

    // The sheet is in order here; the unclosed `<si>` in the shared strings is the fault.
    parts = one_sheet_book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t>");
    test::write_zip(path, parts);
    expect_failure(path, "sharedStrings.xml");

    // From here on the workbook is good and only the name asked for is wrong.
    test::write_bytes(path, build_template("1234"));
    try {
        read_sheet_table(path, "yok");
        ADD_FAILURE();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("'yok'"), std::string::npos) << e.what();
    }
    Workbook book = Workbook::load(path);
    EXPECT_THROW(book.sheet("Veriler"), StoreError);  // names match exactly
}

TEST(BadInput, BadCellsAndReferences) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    // This is the shape that RowReader::quick_text_cell reads in place, so the faults built from
    // it test the quick path, while the plain number and shared string cells do not have that
    // shape.
    const auto text_cell = [](const std::string& ref) {
        return "<c r=\"" + ref + "\" s=\"2\" t=\"inlineStr\"><is><t>x</t></is></c>";
    };
    const auto text_row = [&](int row, const std::string& ref) {
        return "<row r=\"" + std::to_string(row) + "\">" + text_cell(ref) + "</row>";
    };
    // Row 1 gives the column names, so the faulty rows after it are read as records.
    const std::string header = text_row(1, "A1");
    // The first member is the text the message must hold; "sırasız" means out of order. The limits
    // are missed by one: the last column is XFD and the last row 1048576. Index 7 points past the
    // single shared string, and A2 inside row 1 contradicts its row.
    const std::pair<const char*, std::string> cases[] = {
        {"7",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>"},
        {"XFE1", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"},
        {"1048577", "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"},
        {"sırasız",
         "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"},
        {"sırasız", "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>1</v></c></row>"},
        {"A2", "<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>"},
        {"A1", "<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>"},
        // The same faults in records of texts as this program writes them.
        {"sırasız", header + text_row(3, "A3") + text_row(2, "A2")},
        {"sırasız", header + text_row(2, "A2") + text_row(2, "B2")},
        {"sırasız", header + "<row r=\"2\">" + text_cell("B2") + text_cell("A2") + "</row>"},
        {"A3", header + text_row(2, "A3")},
        {"XFE2", header + text_row(2, "XFE2")},
        {"1048577", header + text_row(1048577, "A1048577")},
    };
    for (const auto& [mention, data] : cases) {
        // Traces the data because several cases expect the same text.
        SCOPED_TRACE(data);
        test::write_zip(path, one_sheet_book(data));
        expect_failure(path, mention);
    }
}

// The causes that libzip, the XML readers and the system give in English reach the teacher in
// Turkish.
TEST(BadInput, CausesAreTurkish) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    // Starts from a good workbook each time and zips it after the change, so a case has exactly
    // the fault it makes.
    const auto write_parts =
        [&](const std::function<void(std::map<std::string, std::string>&)>& change) {
            auto parts = one_sheet_book("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
            change(parts);
            test::write_zip(path, parts);
        };
    // The cases are functions because some need more than a changed part: one edits the finished
    // zip and one makes a link instead of a file.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Dosya bozuk (aynı adda iki bölüm var)",
         [&] {
             // Two entries of one name: the second is renamed in place after zipping.
             write_parts([](auto& parts) { parts["xl/sharedStrings.xmX"] = "<sst/>"; });
             std::string bytes = test::read_bytes(path);
             // The name is 20 characters long, so offset 19 is its final X. It occurs in the local
             // header and in the central directory, and both must change. A patched name no longer
             // matches, so searching again from the same position moves on to the next one.
             for (std::size_t at = 0; (at = bytes.find("xl/sharedStrings.xmX", at)) != bytes.npos;)
                 bytes[at + 19] = 'l';
             test::write_bytes(path, bytes);
         }},
        {"XML hatası: bilinmeyen varlık başvurusu",
         [&] {
             // XML itself predefines only amp, lt, gt, quot and apos; nbsp comes from HTML and is
             // unknown without a declaration.
             write_parts([](auto& parts) {
                 parts["xl/worksheets/sheet1.xml"] =
                     "<worksheet " + main_ns +
                     "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&nbsp;b</t>"
                     "</is></c></row></sheetData></worksheet>";
             });
         }},
        {"XML hatası: kapanmamış etiket",
         [&] {
             write_parts([](auto& parts) {
                 parts["xl/worksheets/sheet1.xml"] =
                     "<worksheet " + main_ns + "><sheetData><row r=\"1\"";
             });
         }},
        {"'xl/workbook.xml' bölümü bozuk (XML hatası: uyuşmayan kapanış etiketi",
         [&] {
             write_parts([](auto& parts) {
                 std::string& workbook = parts["xl/workbook.xml"];
                 // 9 is the length of "</sheets>". The expected text stops before the closing
                 // bracket, so whatever detail follows in the message is not checked.
                 workbook.replace(workbook.find("</sheets>"), 9, "</sheet>");
             });
         }},
        {"Dosya okunamadı (sembolik bağlantılar bir döngü oluşturuyor)",
         [&] { std::filesystem::create_symlink(path.filename(), path); }},
    };
    for (const auto& [turkish, make] : cases) {
        SCOPED_TRACE(turkish);
        // create_symlink fails if something is already at the path. The link's target is its own
        // file name, resolved in its own directory, so following it never ends.
        std::filesystem::remove(path);
        make();
        expect_failure(path, turkish);
    }
}

// Overwrites the declared uncompressed size of every entry in the local and central headers.
std::string with_declared_size(std::string zip, std::uint32_t size) {
    // Zip headers store numbers with the lowest byte first, so a size of 10 is written as 0A 00 00
    // 00.
    auto patch = [&](const char* signature, std::size_t offset) {
        for (std::size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 4))
            for (int b = 0; b < 4; ++b)
                zip[at + offset + b] = static_cast<char>((size >> (8 * b)) & 0xFF);
    };
    // The uncompressed size is 22 bytes into a local header and 24 into a central entry. Both are
    // changed so that they agree with each other and only contradict the data.
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    return zip;
}

TEST(BadInput, EntriesLargerThanDeclaredOrAllowed) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(path, with_declared_size(build_template("1234"), 10));
    expect_failure(path, path.string());

    test::write_bytes(path, build_template("1234"));
    // Each call below tightens a different limit, 5, then 500, then 4000, and keeps the other two
    // wide, so a throw can be put down to that limit. The default limits must let the same archive
    // through.
    const auto read_all = [&](const xlsx::ZipLimits& limits) {
        xlsx::ZipPackage::open(path, limits).read_all();
    };
    EXPECT_THROW(read_all(xlsx::ZipLimits{5, 1 << 20, 1 << 20}), StoreError);
    EXPECT_THROW(read_all(xlsx::ZipLimits{100, 500, 1 << 20}), StoreError);
    EXPECT_THROW(read_all(xlsx::ZipLimits{100, 1 << 20, 4000}), StoreError);
    EXPECT_NO_THROW(read_all(xlsx::ZipLimits{}));
}

// A one-sheet workbook whose sheet is long enough to be deflated into many bytes.
std::map<std::string, std::string> long_sheet_book() {
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ad</t></is></c></row>";
    // Row 1 is the header, so rows 2 to 300 make 299 records. The multiplication scatters the
    // numbers, 838 for row 2 and 757 for row 3, so the texts do not repeat in a simple pattern
    // that would deflate to very little.
    for (int r = 2; r <= 300; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                "\" t=\"inlineStr\"><is><t>Öğrenci " + std::to_string(r * 7919 % 1000) +
                "</t></is></c></row>";
    return one_sheet_book(rows);
}

// Where the headers of entry `name` keep a 4-byte field: the local header at `local` and the
// central directory entry at `central` (offsets from each header's signature).
void patch_field(std::string& zip, const std::string& name, std::size_t local, std::size_t central,
                 const std::function<std::uint32_t(std::uint32_t)>& change) {
    // Walks the headers of one kind until it finds the entry by name, and changes only that one.
    // FAIL leaves just this lambda, so the other kind of header is still tried.
    auto patch = [&](const std::string& signature, std::size_t name_at, std::size_t field) {
        for (std::size_t at = zip.find(signature); at != std::string::npos;
             at = zip.find(signature, at + 4)) {
            if (zip.compare(at + name_at, name.size(), name) != 0) continue;
            std::uint32_t value = 0;
            // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
            // higher bits.
            for (int b = 0; b < 4; ++b)
                value |= std::uint32_t{static_cast<unsigned char>(zip[at + field + b])} << (8 * b);
            value = change(value);
            for (int b = 0; b < 4; ++b)
                zip[at + field + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
            return;
        }
        FAIL() << "no header for " << name;
    };
    // The name follows the fixed part of a header, which is 30 bytes in a local header and 46 in a
    // central entry.
    patch(std::string("PK\x03\x04", 4), 30, local);
    patch(std::string("PK\x01\x02", 4), 46, central);
}

// A damaged deflated part is found whole: bad compressed bytes, a wrong checksum, or sizes that
// do not match what the bytes hold.
TEST(BadInput, DamagedCompressedPart) {
    TempDir dir;
    const auto path = dir / "Orvelin.xlsx";
    test::write_zip(path, long_sheet_book());
    const std::string good = test::read_bytes(path);
    const std::string sheet = "xl/worksheets/sheet1.xml";
    // This is the end of the name in the local header; an extra field may still lie between it and
    // the compressed bytes.
    const std::size_t data_at = good.find(sheet) + sheet.size();  // the local header comes first

    // Offsets are given for the local header and then the central entry: checksum 14 and 16,
    // compressed size 18 and 20, uncompressed size 22 and 24. Both copies get the same change, so
    // the fault lies between the headers and the data, not between the two headers.
    const std::pair<const char*, std::function<void(std::string&)>> cases[] = {
        {"wrong checksum",
         [&](std::string& zip) {
             patch_field(zip, sheet, 14, 16, [](std::uint32_t crc) { return crc ^ 0x10u; });
         }},
        {"bytes changed",
         [&](std::string& zip) {
             // XOR with a value other than zero changes each of these 20 bytes for certain.
             for (std::size_t i = data_at + 40; i < data_at + 60; ++i) zip[i] = char(zip[i] ^ 0x5A);
         }},
        {"declared larger",
         [&](std::string& zip) {
             patch_field(zip, sheet, 22, 24, [](std::uint32_t size) { return size + 100; });
         }},
        {"declared smaller",
         [&](std::string& zip) {
             patch_field(zip, sheet, 22, 24, [](std::uint32_t size) { return size - 1; });
         }},
        {"compressed bytes cut short",
         [&](std::string& zip) {
             patch_field(zip, sheet, 18, 20, [](std::uint32_t size) { return size / 2; });
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        std::string bytes = good;
        damage(bytes);
        // Guards against a damage function that changed nothing, which would make the case
        // meaningless.
        ASSERT_NE(bytes, good);
        test::write_bytes(path, bytes);
        expect_failure(path, "'" + sheet + "'");
    }

    // The same sheet stored without compression reads as well.
    test::write_bytes(path, good);
    // Read before the file is rewritten, as the reference for the stored copy.
    const SheetTable deflated = read_sheet_table(path, "veriler");
    int err = 0;
    zip_t* za = zip_open(path.c_str(), 0, &err);
    ASSERT_NE(za, nullptr);
    const zip_int64_t index = zip_name_locate(za, sheet.c_str(), 0);
    ASSERT_GE(index, 0);
    // This only notes the change; libzip rewrites the archive in zip_close, so the file must be
    // closed before it is read again.
    ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(za), 0);
    const SheetTable stored = read_sheet_table(path, "veriler");
    EXPECT_EQ(stored.columns, deflated.columns);
    EXPECT_EQ(stored.records, deflated.records);
    // Equality alone would also hold for two empty tables, so the count of records is checked too.
    EXPECT_EQ(deflated.size(), 299u);
}

}  // namespace
}  // namespace orvelin::store
