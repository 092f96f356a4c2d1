#pragma once
// A fresh working directory per test with the program's workbook in it, and helpers to set
// up and read back its sheets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/cell.h"
#include "store/paths.h"
#include "tests/support/fake_window.h"
#include "tests/support/immutable.h"
#include "tests/support/work_dir.h"

namespace orvelin::entry::testing {

using orvelin::testing::Box;
using orvelin::testing::BoxKind;
using orvelin::testing::FakeWindow;
using Rows = std::vector<std::vector<store::Cell>>;

store::Cell t(const char* text);

class EntryTest : public test_support::WorkDirTest {
  public:
    // Writes the program's template to Ciktilar/Orvelin.xlsx.
    void write_template();
    // Writes raw bytes to Ciktilar/Orvelin.xlsx.
    void write_workbook_bytes(const std::string& bytes);
    // A workbook written by openpyxl holding only the named sheets (header rows as given).
    void write_openpyxl_workbook(const std::string& sheets_python_literal);
    // Appends rows to a sheet through the store, as an earlier session of the program would.
    void append_rows(const std::string& sheet, const Rows& rows);

    Rows records(const std::string& sheet) const;
    std::string workbook_bytes() const { return file_bytes(store::file_path); }

    // Runs a Python script with Debian's interpreter (which sees openpyxl); returns stdout.
    static std::string python(const std::string& script);

  protected:
    FakeWindow w_;
};

}  // namespace orvelin::entry::testing
