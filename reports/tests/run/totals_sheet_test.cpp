// The totals sheet, checked in the saved workbook with openpyxl.

#include "reports/totals_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/file_size_limit.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

using testing::Record;

// Rows 2.. of ogrenci_toplam as "value:type,value:type" and whether every written cell is
// locked and not hidden, read by openpyxl; then the sheet's protection record as stored
// (openpyxl itself reports any sheet with a password as protected).
const char* const kReadTotals = R"(
import sys, zipfile
import xml.etree.ElementTree as ET
from openpyxl import load_workbook
from openpyxl.utils.protection import hash_password
ws = load_workbook(sys.argv[1])["ogrenci_toplam"]
print("rows", ws.max_row)
for row in ws.iter_rows(min_row=2, max_col=2):
    print(",".join("%s:%s" % (c.value, type(c.value).__name__) for c in row))
print("cells", all(c.protection.locked and not c.protection.hidden
                   for row in ws.iter_rows(min_row=2, max_col=2) for c in row
                   if c.value is not None))
m = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
r = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
z = zipfile.ZipFile(sys.argv[1])
rid = [s for s in ET.fromstring(z.read("xl/workbook.xml")).iter(m + "sheet")
       if s.get("name") == "ogrenci_toplam"][0].get(r + "id")
target = [x for x in ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
          if x.get("Id") == rid][0].get("Target")
part = target.lstrip("/") if target.startswith("/") else "xl/" + target
p = ET.fromstring(z.read(part)).find(m + "sheetProtection")
print("protected", p.get("sheet") in ("1", "true"), p.get("password") == hash_password("1234"))
)";

// Adds nothing of its own to WorkdirTest; it gives these tests their own suite name, with
// write_workbook and python at hand.
class TotalsSheet : public testing::WorkdirTest {};

// Names are totalled by exact text: "Ali", "Ali " and "ali" stay three students, and K2, K4 and K7
// make 3 for "Ali". The record with an empty name gives no row, while a broken or empty date still
// counts. Rows come in byte order, so "ali" follows "Ayşe", and "Çağla", whose first byte lies
// beyond ASCII, comes last.
TEST_F(TotalsSheet, WritesTotalsByNameAndProtects) {
    write_workbook({{"K1", "Ayşe", "01.01.2026"},
                    {"K2", "Ali", "02.01.2026"},
                    {"K3", "ali", "bozuk"},
                    {"K4", "Ali", ""},
                    {"K5", "Ali ", "03.01.2026"},
                    {"K6", "", "04.01.2026"},
                    {"K7", "Ali", "05.01.2026"},
                    {"K8", "Çağla", "05.01.2026"}});
    ::testing::internal::CaptureStdout();
    analiz_ve_besleme_motoru("1234");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Six rows are the header and five names. The last line holds two checks: the sheet is marked
    // protected, and the stored hash is that of the password given to the run.
    EXPECT_EQ(python(kReadTotals),
              "rows 6\n"
              "Ali:str,3:int\n"
              "Ali :str,1:int\n"
              "Ayşe:str,1:int\n"
              "ali:str,1:int\n"
              "Çağla:str,1:int\n"
              "cells True\n"
              "protected True True\n");
}

// Replaces the records of veriler, keeping everything else of the workbook.
void set_records(const std::vector<Record>& records) {
    store::Workbook wb = store::Workbook::load(store::file_path);
    store::Sheet veriler = wb.sheet("veriler");
    // Row 1 stays because the run finds the student column by its header; old records left below
    // it would be counted with the new ones.
    veriler.delete_rows_from(2);
    for (const Record& r : records) veriler.append_row({r.kitap, r.ogrenci, r.tarih});
    wb.save(store::file_path);
}

// The first run fills rows 2 to 5, the second needs just rows 2 and 3. Rows 4 and 5 must lose
// their old names and counts but stay in the sheet, hence "rows 5" with two None lines. B is
// listed first and twice, yet comes after A with 2.
TEST_F(TotalsSheet, FewerStudentsLeaveEmptiedRows) {
    write_workbook({{"K", "D", ""}, {"K", "C", ""}, {"K", "B", ""}, {"K", "A", ""}});
    analiz_ve_besleme_motoru("1234");
    set_records({{"K", "B", ""}, {"K", "A", ""}, {"K", "B", ""}});
    // This form of the call starts with a new RunTables, so it totals the records just saved. It
    // also has to write over a sheet that the first run left protected.
    analiz_ve_besleme_motoru("1234");
    EXPECT_EQ(python(kReadTotals),
              "rows 5\n"
              "A:str,1:int\n"
              "B:str,2:int\n"
              "None:NoneType,None:NoneType\n"
              "None:NoneType,None:NoneType\n"
              "cells True\n"
              "protected True True\n");
}

TEST_F(TotalsSheet, ProtectsAnUnprotectedSheetAgain) {
    write_workbook({{"K", "A", ""}});
    {
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet sheet = wb.sheet("ogrenci_toplam");
        // Both the flag and the password are taken away in the saved file, so the two True values
        // at the end must come from the run itself.
        sheet.set_protection(false);
        sheet.set_password("");
        wb.save(store::file_path);
    }
    analiz_ve_besleme_motoru("1234");
    EXPECT_EQ(python(kReadTotals),
              "rows 2\n"
              "A:str,1:int\n"
              "cells True\n"
              "protected True True\n");
}

// With no records the run returns before it loads the workbook, so the total of A from the first
// run stays in the sheet.
TEST_F(TotalsSheet, NoRecordsLeaveTheFileAlone) {
    write_workbook({{"K", "A", ""}});
    analiz_ve_besleme_motoru("1234");
    set_records({});
    // Taken after set_records, which saves the file itself; from here on not a byte may change.
    const std::string before = file_bytes(store::file_path);
    ::testing::internal::CaptureStdout();
    analiz_ve_besleme_motoru("1234");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(file_bytes(store::file_path), before);
}

// Here the run does load and save the workbook, skipping just the totals. A save may write other
// bytes for the same content, so the test compares titles, protection flags and values instead of
// the raw file.
TEST_F(TotalsSheet, WorkbookWithoutTheSheetIsSavedUnchanged) {
    write_workbook({{"K", "A", "01.01.2026"}});
    ASSERT_EQ(python("import sys\nfrom openpyxl import load_workbook\n"
                     "wb = load_workbook(sys.argv[1])\ndel wb['ogrenci_toplam']\n"
                     "wb.save(sys.argv[1])\n"),
              "");
    const char* const read_all = R"(
import sys
from openpyxl import load_workbook
wb = load_workbook(sys.argv[1])
for ws in wb:
    print(ws.title, ws.protection.sheet, list(ws.values))
)";
    const std::string before = python(read_all);
    ::testing::internal::CaptureStdout();
    analiz_ve_besleme_motoru("1234");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(python(read_all), before);
    // Shows that the sheet was really gone before the run; with the equality above, it also shows
    // that the run did not create it.
    EXPECT_EQ(before.find("ogrenci_toplam"), std::string::npos);
}

// Three failures in turn: the save is stopped, the student column is not found, the file does not
// exist. In each the exception ends as console text and does not reach the caller.
TEST_F(TotalsSheet, FailuresPrintALineAndKeepTheFile) {
    write_workbook({{"K", "A", ""}, {"K", "B", ""}});
    const std::string before = file_bytes(store::file_path);
    ::testing::internal::CaptureStdout();
    {
        // The limit must end with this block, since the test saves the workbook again further
        // down.
        testing::FileSizeLimit limit(2000);
        analiz_ve_besleme_motoru("1234");
    }
    std::string out = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 can match just at the start, so this tests the prefix.
    EXPECT_EQ(out.rfind("Excel Hatası: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(file_bytes(store::file_path), before);

    // A record sheet whose student column lost its header name.
    {
        store::Workbook wb = store::Workbook::load(store::file_path);
        // The run asks for the column "okuyanlar"; this header cell is in row 1, column 2.
        wb.sheet("veriler").set_cell(1, 2, std::string("ogrenci"));
        wb.save(store::file_path);
    }
    // The rename changed the file, so the earlier bytes no longer serve for comparison.
    const std::string renamed = file_bytes(store::file_path);
    ::testing::internal::CaptureStdout();
    analiz_ve_besleme_motoru("1234");
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Excel Hatası: ", 0), 0u) << out;
    EXPECT_NE(out.find("okuyanlar"), std::string::npos) << out;
    EXPECT_EQ(file_bytes(store::file_path), renamed);

    // No workbook at all.
    std::filesystem::remove(store::file_path);
    ::testing::internal::CaptureStdout();
    analiz_ve_besleme_motoru("1234");
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Excel Hatası: ", 0), 0u) << out;
    // A failed load must not leave a new, empty workbook behind.
    EXPECT_FALSE(std::filesystem::exists(store::file_path));
}

}  // namespace
}  // namespace orvelin::reports
