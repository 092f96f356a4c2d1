// A workbook that the teacher opened and saved in LibreOffice: replacing a sheet leaves the
// package consistent (no content type for a part that is gone, no drawing that nothing points
// to), and a real reader opens the result.

#include <gtest/gtest.h>

#include "store/template.h"
#include "store/workbook.h"
#include "store/xlsx/tests/test_support.h"

namespace orvelin::store {
namespace {

using test::TempDir;

TEST(LibreOfficeWorkbook, ReplacingSheetsLeavesTheWholePackageConsistent) {
    TempDir dir;
    const auto ours = dir / "ours.xlsx";
    const auto path = dir / "Orvelin.xlsx";
    test::write_bytes(ours, build_template("1234"));
    {
        Workbook book = Workbook::load(ours);
        Sheet veriler = book.sheet("veriler");
        veriler.set_protection(false);
        veriler.append_row({std::string("Heidi"), std::string("Ali"), std::string("05.01.2026")});
        veriler.set_protection(true);
        book.save(ours);
    }
    const auto resave = test::run_script("libreoffice_resave.py", {ours.string(), path.string()});
    if (resave.status == 77) GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(resave.status, 0) << resave.output;
    ASSERT_EQ(test::run_script("check_package.py", {path.string()}).output, "OK\n");

    SheetTable table;
    table.columns = {"kitaplar", "okuyanlar", "tarih"};
    replace_sheet(path, "veriler", table);
    table.columns = {"Öğrenci Adı", "Son 2 Ay Fark"};
    table.records = {{std::string("Ali"), 1.0}};
    replace_sheet(path, "ogrenci_denetim", table);

    EXPECT_EQ(test::run_script("check_package.py", {path.string()}).output, "OK\n");
    EXPECT_EQ(test::openpyxl_checks(path,
                                    "wb = load_workbook(sys.argv[1])\n"
                                    "assert wb.sheetnames[2] == 'veriler', wb.sheetnames\n"
                                    "assert wb['veriler'].max_row == 1\n"
                                    "assert wb['ogrenci_denetim']['A2'].value == 'Ali'\n"
                                    "assert wb['ogrenci_listesi'].max_column == 2\n"),
              "OK\n");
}

}  // namespace
}  // namespace orvelin::store
