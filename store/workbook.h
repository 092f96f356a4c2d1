#pragma once
// The workbook as the commands edit it: load it whole, change some sheets, save it whole.
// Everything the program does not change (other sheets, styles, widths, tab colours,
// filters, protection records, parts it does not know) is written back as it was read.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell.h"
#include "store/sheet_table.h"
#include "store/store_error.h"

namespace orvelin::store {

// One worksheet of a loaded workbook. Rows and columns count from 1 (A = 1).
// Handles stay valid while their Workbook lives and the sheet is not replaced.
class Sheet {
  public:
    const std::string& name() const;

    // Highest row that holds any cell, even an empty formatted one; 0 for an empty sheet.
    int last_row() const;
    // Highest column that holds any cell; 0 for an empty sheet.
    int last_column() const;

    Cell cell(int row, int column) const;

    // Values of all non-empty cells of `column` from row 1 (the header) down, in row order.
    std::vector<Cell> column_values(int column) const;
    // Rows 2 .. last_row(), each as its first `width` cells (missing where empty).
    std::vector<std::vector<Cell>> rows_from_row2(int width) const;

    // Text is always written as text (never a formula or number); an empty text or missing
    // empties the cell; numbers as numbers; a date-time as a date with a date-time format.
    void set_cell(int row, int column, const Cell& value);
    // Writes values into columns A, B, ... of the row after the last row that holds a value;
    // styled empty rows after it are filled in. Throws StoreError naming the cell that holds a
    // value in the sheet's last row when there is no row left.
    void append_row(const std::vector<Cell>& values);
    // Removes rows first_row .. last_row().
    void delete_rows_from(int first_row);
    // Empties the values of a block of cells; the cells keep their formats.
    void empty_cells(int first_row, int last_row, int first_column, int last_column);

    // The `sheet` flag of the protection record; the hash and action flags stay. Switching on a
    // sheet without a record creates one with the usual locked actions and no password.
    void set_protection(bool on);
    bool is_protected() const;
    // Stores the legacy hash of `password` in the protection record ("" removes it).
    void set_password(std::string_view password);
    // The stored legacy hash in hex, "" when none.
    std::string password_hash() const;
    // The protection flags of one cell's format.
    void set_cell_protection(int row, int column, bool locked, bool hidden);

    struct Impl;
    explicit Sheet(Impl* impl) : impl_(impl) {}

  private:
    Impl* impl_;
};

class Workbook {
  public:
    // Reads the whole package; throws StoreError naming the file on any damage.
    static Workbook load(const std::filesystem::path& path);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    std::vector<std::string> sheet_names() const;
    bool has_sheet(std::string_view name) const;
    // Throws StoreError naming the sheet when there is none of that name.
    Sheet sheet(std::string_view name);

    // Replaces the sheet `name` by a new plain sheet at the same position (at the end when
    // there is none): header row in the table writer's style, then the records. It keeps
    // nothing of the old sheet (no tab colour, widths, filter or protection).
    void replace_sheet(std::string_view name, const SheetTable& table);

    // Writes the whole package to a temporary file beside `path`, flushes it, then renames it
    // over `path`. On any failure `path` keeps its previous content.
    void save(const std::filesystem::path& path) const;

    struct Impl;

  private:
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Reads one sheet as a table without keeping anything open; throws StoreError.
SheetTable read_sheet_table(const std::filesystem::path& path, std::string_view sheet);

// Load, replace one sheet, save.
void replace_sheet(const std::filesystem::path& path, std::string_view name,
                   const SheetTable& table);

// The legacy 16-bit sheet protection hash as four upper-case hex digits ("" for "").
std::string legacy_password_hash(std::string_view password);

}  // namespace orvelin::store
