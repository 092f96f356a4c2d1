#pragma once
// Finding the rows of a worksheet and reading their cells straight from the XML text.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvelin::store::xlsx {

// A structural fault of the rows (reference out of range or out of order); the text is Turkish
// and names the reference; the caller adds the sheet and file.
struct SheetDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RowSpan {
    int row = 0;
    std::size_t begin = 0, end = 0;  // the <row> element within the worksheet text
    bool has_cells = false;
};

struct WorksheetLayout {
    std::string prefix;     // "" or "x:", the prefix of the main namespace
    std::string root_name;  // local name of the root element
    bool has_sheet_data = false;
    std::size_t data_begin = 0;  // the <sheetData> element
    std::size_t data_end = 0;
};

// The prefix of the root element ("" or "x:"); throws XmlSyntaxError when there is none.
std::string worksheet_prefix(std::string_view xml);

struct RawCell {
    int column = 0;
    std::string type;  // the t attribute
    int style = 0;
    bool has_formula = false;
    bool has_value = false;
    std::string text;  // <v> content, or the joined runs of an inline string (still _x-escaped)
};

// Element names of the cell reader for one namespace prefix.
struct CellNames {
    explicit CellNames(const std::string& prefix);
    std::string sheet_data, row, c, v, f, is, t, r;
    std::string value_open, value_close, inline_open, inline_close;  // the common cell shapes
};

// Reads the body of a non-empty <sheetData> element from just after its start tag and returns the
// position just after its end tag.
using SheetDataReader = std::function<std::size_t(std::string_view xml, std::size_t pos)>;

// Walks a worksheet, calling `on_row` for each row in order. With `data_reader`, the rows are
// left to it instead (on_row is not called). Throws XmlSyntaxError on malformed XML and
// SheetDataError on rows or cells out of range or out of order.
WorksheetLayout scan_worksheet(std::string_view xml,
                               const std::function<void(const RowSpan&)>& on_row,
                               const SheetDataReader* data_reader = nullptr);

// Row numbers in sheet order: the r attribute, else one past the previous row.
struct RowOrder {
    int previous = 0;
    // Throws SheetDataError on a number out of range or not after the previous one.
    int next(const std::optional<std::string_view>& r);
};

// The column of a cell in row `row` after a cell in column `previous` (0 for the first);
// throws SheetDataError when the reference is malformed, in another row or out of order.
int cell_column(std::string_view ref, bool has_ref, int row, int previous);

// Moves past the element `name` whose start tag was just read, checking that end tags match.
void skip_element(std::string_view xml, std::size_t& pos, std::string_view name);

// Appends the runs of a rich or inline string (phonetic runs left out) from just after the start
// tag of its container (<is>, <si>) and moves past the container's end tag.
void read_inline_string(std::string_view xml, std::size_t& pos, const CellNames& names,
                        std::string& out);

// Reads a cell's content from just after its (non-empty) start tag through its end tag into
// `cell` (value text and formula flag); returns the position after the end tag.
std::size_t read_cell_body(std::string_view xml, std::size_t pos, const CellNames& names,
                           RawCell& cell);

}  // namespace orvelin::store::xlsx
