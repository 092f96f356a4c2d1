#include "entry/tests/fixture.h"

#include <fstream>

#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"
#include "tests/support/run_program.h"

namespace orvelin::entry::testing {

namespace fs = std::filesystem;

store::Cell t(const char* text) { return store::Cell{std::string(text)}; }

void EntryTest::write_template() { write_workbook_bytes(store::build_template("1234")); }

void EntryTest::write_workbook_bytes(const std::string& bytes) {
    fs::create_directories(store::ciktilar_dir);
    std::ofstream out(store::file_path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
}

void EntryTest::write_openpyxl_workbook(const std::string& sheets_python_literal) {
    fs::create_directories(store::ciktilar_dir);
    python(
        "import openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "wb.remove(wb.active)\n"
        "for name, header in " +
        sheets_python_literal +
        ":\n"
        "    ws = wb.create_sheet(name)\n"
        "    ws.append(header)\n"
        "wb.save('" +
        std::string(store::file_path) + "')\n");
    ASSERT_TRUE(fs::exists(store::file_path));
}

void EntryTest::append_rows(const std::string& sheet, const Rows& rows) {
    store::Workbook wb = store::Workbook::load(store::file_path);
    store::Sheet s = wb.sheet(sheet);
    const bool was_protected = s.is_protected();
    s.set_protection(false);
    for (const auto& row : rows) s.append_row(row);
    s.set_protection(was_protected);
    wb.save(store::file_path);
}

Rows EntryTest::records(const std::string& sheet) const {
    return store::read_sheet_table(store::file_path, sheet).records;
}

std::string EntryTest::python(const std::string& script) {
    const test_support::ProgramRun run = test_support::run_python(script);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

}  // namespace orvelin::entry::testing
