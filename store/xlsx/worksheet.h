#pragma once
// One worksheet being edited. The rows stay as text until one is touched; only the frame around
// them (views, columns, protection, filter, ...) and the touched rows are parsed. Untouched rows
// are written back exactly as they were read.

#include <deque>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell.h"
#include "store/xlsx/cell_ref.h"
#include "store/xlsx/part_bytes.h"
#include "store/xlsx/xml_part.h"

namespace orvelin::store::xlsx {

class StyleSheet;
class SharedStrings;
class RowReader;
class CellSink;
class TextBudget;

// What a sheet needs from its workbook.
class SheetServices {
  public:
    virtual StyleSheet& styles() = 0;
    virtual const SharedStrings& shared_strings() = 0;
    virtual bool date1904() const = 0;
    virtual void formula_removed() = 0;
    virtual const std::string& file() const = 0;

  protected:
    ~SheetServices() = default;
};

class Worksheet {
  public:
    // Throws StoreError naming the sheet and file when the part is not a readable worksheet.
    Worksheet(std::string name, PartBytes xml, SheetServices& services);
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const std::string& name() const { return name_; }
    int last_row() const;
    // The last row that holds a value (an empty text holds none), 0 when none does; styled
    // rows and cells without values after it do not count.
    int last_value_row() const;
    int last_column() const;
    Cell cell(int row, int column) const;
    std::vector<Cell> column_values(int column) const;
    std::vector<std::vector<Cell>> rows_from_row2(int width) const;

    void set_cell(int row, int column, const Cell& value);
    void append_row(const std::vector<Cell>& values);
    void delete_rows_from(int first_row);
    void empty_cells(int first_row, int last_row, int first_column, int last_column);

    void set_protection(bool on);
    bool is_protected() const;
    void set_password(std::string_view password);
    std::string password_hash() const;
    void set_cell_protection(int row, int column, bool locked, bool hidden);

    bool modified() const { return modified_; }
    void mark_modified() { modified_ = true; }
    // The sheet's text as it is to be written, valid until the next change of the sheet. It is
    // rebuilt inside the buffer the sheet was read into: rows that were not touched stay where
    // they are or move within it, and from then on are read from there.
    std::string_view serialize();

  private:
    struct Row {
        int number = 0;
        bool has_cells = false;
        bool appended = false;  // raw lies in appended_, not in xml_
        std::string_view raw;   // while the row is untouched
        pugi::xml_node node;    // in row_store_, once touched
    };

    [[noreturn]] void fail(const std::string& what) const;
    // Counts a value against the text one read hands out; fails past the bound.
    void spend(TextBudget& texts, const Cell& value) const;
    void check_position(int row, int column) const;
    std::vector<Row>::iterator find_row(int row);
    std::vector<Row>::const_iterator find_row(int row) const;
    // The values of a row's cells up to `max_column`; sets `*last_column` to the column of the
    // row's last cell.
    std::vector<Cell> row_values(const Row& row, int max_column, int* last_column = nullptr) const;
    // The column of the first cell of `row` that holds a value; 0 when none does.
    int first_value_column(const Row& row) const;
    // Hands the cells of `row` to `sink`; throws StoreError for a damaged row.
    void read_row_cells(const Row& row, CellSink& sink) const;
    // Where an untouched row starts within the sheet's text (0 once touched or when appended).
    std::size_t row_offset(const Row& row) const {
        return row.node || row.appended ? 0
                                        : static_cast<std::size_t>(row.raw.data() - xml_.data());
    }
    pugi::xml_node touch_row(int row, bool create);
    pugi::xml_node cell_node(pugi::xml_node row, int row_number, int column, bool create);
    int default_style(pugi::xml_node row, int column) const;
    int column_style(int column) const;
    void write_value(pugi::xml_node cell, const Cell& value);
    void clear_value(pugi::xml_node cell);
    void note_extent(int row, int column);
    pugi::xml_node protection_record(bool create);
    void update_dimension();

    std::string name_;
    PartBytes xml_;
    SheetServices& services_;
    Names names_;
    std::string data_attrs_;  // the attributes of <sheetData> as read, with a leading blank
    pugi::xml_document frame_;
    pugi::xml_document row_store_;
    pugi::xml_node row_root_;
    std::vector<Row> rows_;
    std::unique_ptr<RowReader> reader_;  // the cells of a row, as the table reads them
    std::deque<std::string> appended_;   // text of rows appended as text (never moves)
    Range touched_{};
    bool modified_ = false;
};

}  // namespace orvelin::store::xlsx
