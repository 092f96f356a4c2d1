#pragma once
// Turning the raw cells of a sheet into values: shared and inline strings, numbers, dates.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell.h"
#include "store/xlsx/sheet_rows.h"

namespace orvelin::store::xlsx {

class StyleSheet;

// The strings of a shared-string part, held in one buffer: a part of millions of empty strings
// costs a few bytes for each, not a string object and a DOM node.
class SharedStrings {
  public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    void push_back(std::string_view s) {
        text_.append(s);
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    // A string longer than a cell holds: not kept, refused by the cell that uses it.
    void push_too_long() {
        too_long_.push_back(ends_.size());
        push_back({});
    }
    bool too_long(std::size_t i) const {
        return std::binary_search(too_long_.begin(), too_long_.end(), i);
    }

  private:
    std::string text_;
    std::vector<std::uint32_t> ends_;    // the part is far smaller than 4 GB (read_limits.h)
    std::vector<std::size_t> too_long_;  // indexes, in order
};

// Counts the text one read of a sheet hands out; throws SheetDataError past the bound.
class TextBudget {
  public:
    void spend(std::size_t bytes);
    void spend(const Cell& value) {
        if (const auto* text = std::get_if<std::string>(&value)) spend(text->size());
    }

  private:
    std::size_t used_ = 0;
};

// Throws SheetDataError naming the cell when `stored` (a cell's text as stored) is longer than a
// cell holds.
void check_cell_text(std::string_view stored, int row, int column);

// The strings of a shared-string part, rich-text runs joined and phonetic runs left out;
// throws StoreError naming the part and `file` when it is malformed or names more strings than
// a read takes.
SharedStrings parse_shared_strings(std::string_view xml, const std::string& part,
                                   const std::string& file);

struct CellContext {
    const SharedStrings* shared_strings = nullptr;
    const StyleSheet* styles = nullptr;
    bool date1904 = false;
    // Asked for the shared strings or the styles the first time a cell needs them while the
    // pointer above is null, so that a reader can leave those parts unread until then.
    std::function<const SharedStrings*()> load_shared_strings;
    std::function<const StyleSheet*()> load_styles;
};

// What a cell's value is made of: its t and s attributes, whether it has a value element, and
// the value's text with XML entities decoded (still _x-escaped).
struct CellText {
    std::string_view type;
    int style = 0;
    bool has_value = false;
    std::string_view text;
};

// The value of a cell in row `row`; throws SheetDataError on a shared-string index out of
// range or a number that is not one. A formula without a stored result is missing.
Cell cell_value(const CellText& cell, int row, int column, const CellContext& context);

}  // namespace orvelin::store::xlsx
