#pragma once
// A fresh working directory per test with the program's workbook in it, and helpers to set
// up and read back its sheets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/cell.h"
#include "tests/support/fake_window.h"

namespace orvelin::entry::testing {

using orvelin::testing::Box;
using orvelin::testing::BoxKind;
using orvelin::testing::FakeWindow;
using Rows = std::vector<std::vector<store::Cell>>;

store::Cell t(const char* text);

class EntryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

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
    std::string workbook_bytes() const;

    // Runs a Python script with Debian's interpreter (which sees openpyxl); returns stdout.
    static std::string python(const std::string& script);

  protected:
    std::filesystem::path dir_;
    std::filesystem::path old_cwd_;
    FakeWindow w_;
};

// Makes a file or folder immutable (even root cannot change it) for its lifetime. Tests run
// as root, where permission bits are no obstacle, so "cannot be saved" needs this flag.
class Immutable {
  public:
    explicit Immutable(const std::filesystem::path& path);
    ~Immutable();
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool active() const { return active_; }

  private:
    std::filesystem::path path_;
    bool active_ = false;
};

}  // namespace orvelin::entry::testing
