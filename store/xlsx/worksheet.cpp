/*
 * Loads, edits and rebuilds the text of one .xlsx sheet. The constructor splits it into a list of
 * views, one per row, and a small parsed frame that holds a placeholder where the rows were. Reads
 * pass a row's text through one shared reader into a sink, while edits go through touch_row, which
 * swaps a row's view for parsed nodes, or add a new row as text. The row list ties these forms
 * together and must stay sorted by row number. Edits set modified_, without which serialize
 * returns the old text; otherwise it joins frame and rows and aims the views at the result.
 */
#include "store/xlsx/worksheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "store/store_error.h"
#include "store/workbook.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/excel_date.h"
#include "store/xlsx/ooxml_text.h"
#include "store/xlsx/read_limits.h"
#include "store/xlsx/sheet_rows.h"
#include "store/xlsx/sheet_writer.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/table_reader.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store::xlsx {
namespace {

// The order in which the OOXML schema lists the children of a worksheet element. protection_record
// hands it to insert_in_order to place a new sheetProtection, so an entry out of sequence here
// could put that element where the format does not allow it.
const std::vector<std::string_view> worksheet_order = {"sheetPr",
                                                       "dimension",
                                                       "sheetViews",
                                                       "sheetFormatPr",
                                                       "cols",
                                                       "sheetData",
                                                       "sheetCalcPr",
                                                       "sheetProtection",
                                                       "protectedRanges",
                                                       "scenarios",
                                                       "autoFilter",
                                                       "sortState",
                                                       "dataConsolidate",
                                                       "customSheetViews",
                                                       "mergeCells",
                                                       "phoneticPr",
                                                       "conditionalFormatting",
                                                       "dataValidations",
                                                       "hyperlinks",
                                                       "printOptions",
                                                       "pageMargins",
                                                       "pageSetup",
                                                       "headerFooter",
                                                       "rowBreaks",
                                                       "colBreaks",
                                                       "customProperties",
                                                       "cellWatches",
                                                       "ignoredErrors",
                                                       "smartTags",
                                                       "drawing",
                                                       "legacyDrawing",
                                                       "legacyDrawingHF",
                                                       "drawingHF",
                                                       "picture",
                                                       "oleObjects",
                                                       "controls",
                                                       "webPublishItems",
                                                       "tableParts",
                                                       "extLst"};

// Stands in for the rows' element while the frame is text. A name the format does not use lets
// serialize find the spot with a plain search.
constexpr const char* rows_slot = "orvelinRowsSlot";

// XML booleans may be spelled either way. A missing attribute reads as an empty string in pugixml
// and so counts as off.
bool flag_on(const pugi::xml_attribute& a) {
    const std::string_view v = a.value();
    return v == "1" || v == "true";
}

void set_attr(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value.c_str());
}

}  // namespace

// Each row becomes a view into xml_, so the views hold only as long as that buffer is left alone;
// serialize is the one place that rewrites it and then renews them. Damage found by the scan is
// rethrown as a StoreError that names the sheet and file.
Worksheet::Worksheet(std::string name, PartBytes xml, SheetServices& services)
    : name_(std::move(name)), xml_(std::move(xml)), services_(services) {
    WorksheetLayout layout;
    try {
        // The estimate scales the rows seen so far by the share of the text they took. With 64
        // rows in the first 6,400 of 1,000,000 bytes, 64 * 1,000,000 / 6,400 gives 10,000 rows, an
        // eighth more makes 11,250, and the final 64 brings it to 11,314.
        layout = scan_worksheet(xml_, [&](const RowSpan& span) {
            // Room for all rows at once, as many as the first ones promise (a row list that
            // doubles its way to 10,000 rows writes twice the memory it ends up using).
            if (rows_.size() == 64)
                rows_.reserve(rows_.size() * (xml_.size() + 1) / (span.begin + 1) * 9 / 8 + 64);
            Row row;
            row.number = span.row;
            row.raw = xml_.view().substr(span.begin, span.end - span.begin);
            row.has_cells = span.has_cells;
            rows_.push_back(row);
        });
    } catch (const XmlSyntaxError& e) {
        fail(xml_error_text(e));
    } catch (const SheetDataError& e) {
        fail(e.what());
    }
    if (layout.root_name != "worksheet" || !layout.has_sheet_data)
        fail("bir çalışma sayfası değil");
    // The rows' element keeps its attributes: it may declare prefixes that its rows use.
    {
        std::size_t at = layout.data_begin;
        XmlTag tag;
        next_tag(xml_, at, tag);
        data_attrs_ = std::string(tag.attrs);
        // The tag itself is cut out of the frame, so the frame's parse would not notice broken
        // attributes. They are tried on a throwaway element instead, because serialize later
        // pastes them back unchanged.
        const std::string check = "<a" + data_attrs_ + "/>";
        pugi::xml_document attrs;
        if (const auto result = attrs.load_buffer(check.data(), check.size(), pugi::parse_minimal,
                                                  pugi::encoding_utf8);
            !result)
            fail(xml_error_text(result));
    }
    // Text before the rows, one empty placeholder, text after them. The size limit therefore
    // applies to the frame alone, and a sheet with a huge number of rows can still pass it.
    std::string frame(xml_.view().substr(0, layout.data_begin));
    frame += "<" + layout.prefix + rows_slot + "/>";
    frame += xml_.view().substr(layout.data_end);
    if (frame.size() > max_tree_part_bytes)
        fail("satırların dışındaki bölümü " + std::to_string(max_tree_part_bytes >> 20) +
             " MB'tan büyük");
    const auto result =
        frame_.load_buffer(frame.data(), frame.size(), keep_all_flags, pugi::encoding_utf8);
    if (!result) fail(xml_error_text(result));
    // The names take their prefix from the parsed root element, so they must be set before the row
    // reader and before any lookup through names_.
    names_ = Names(frame_.document_element());
    reader_ = std::make_unique<RowReader>(CellNames(names_.prefix));
    // From here on the placeholder carries the real element name, so the tree looks like an
    // ordinary worksheet with an empty row list. serialize swaps the name back for a moment.
    frame_.document_element()
        .child(names_(rows_slot).c_str())
        .set_name(names_("sheetData").c_str());
    // Touched rows hang below this one holder in whatever order they were touched. Their order in
    // the sheet comes from rows_ alone.
    row_root_ = row_store_.append_child("rows");
}

void Worksheet::fail(const std::string& what) const {
    throw StoreError("'" + name_ + "' sayfası okunamadı (" + what + "): " + services_.file());
}

// Rows and columns count from 1, and both limits are themselves valid positions.
void Worksheet::check_position(int row, int column) const {
    if (row < 1 || row > max_rows || column < 1 || column > max_columns)
        throw StoreError("'" + name_ + "' sayfasında geçersiz hücre konumu (satır " +
                         std::to_string(row) + ", sütun " + std::to_string(column) + ")");
}

// Binary search for the first row numbered `row` or higher, which relies on rows_ being sorted.
// With rows 1, 3 and 7, asking for 4 yields row 7: callers must compare the number before using
// the result, and can insert at that spot to keep the order.
std::vector<Worksheet::Row>::iterator Worksheet::find_row(int row) {
    return std::lower_bound(rows_.begin(), rows_.end(), row,
                            [](const Row& r, int n) { return r.number < n; });
}

std::vector<Worksheet::Row>::const_iterator Worksheet::find_row(int row) const {
    return std::lower_bound(rows_.begin(), rows_.end(), row,
                            [](const Row& r, int n) { return r.number < n; });
}

namespace {

// Reads the cells of one row's text (its <row> element) into `sink`.
void read_row_text(RowReader& reader, std::string_view text, int row, CellSink& sink) {
    std::size_t pos = 0;
    XmlTag tag;
    // The row's own tag has to be consumed first, since the cells start right behind it. A
    // self-closing row has no cells to hand out.
    if (!next_tag(text, pos, tag) || tag.kind == XmlTag::Kind::empty) return;
    reader.read_cells(text, pos, row, sink);
}

// The values of a row's cells up to a column, and the column of its last cell.
struct RowValues : CellSink {
    RowValues(int row_number, int max, const CellContext& cell_context)
        : row(row_number), max_column(max), context(cell_context) {}
    // The list grows just to the last cell within the limit. Cells in A, C and H with a limit of 5
    // give three values, yet last_column ends as 8, because it is noted before the limit is
    // tested.
    void cell(int column, const CellText& cell, bool) override {
        last_column = column;
        // Only the columns asked for are made values: a cell in column XFD must not cost every
        // row sixteen thousand cells.
        if (column > max_column) return;
        if (values.size() < static_cast<std::size_t>(column)) values.resize(column);
        values[column - 1] = cell_value(cell, row, column, context);
    }
    int row, max_column;
    const CellContext& context;
    std::vector<Cell> values;
    int last_column = 0;
};

// Finds the first cell of a row that holds a value.
struct FirstValue : CellSink {
    FirstValue(int row_number, const CellContext& cell_context)
        : row(row_number), context(cell_context) {}
    void cell(int column, const CellText& cell, bool) override {
        // Columns start at 1, so 0 can mean that nothing was found yet. The reader goes on to the
        // end of the row regardless, and this test keeps later cells from replacing the first hit.
        if (column_found != 0 || !cell.has_value) return;
        const Cell value = cell_value(cell, row, column, context);
        if (is_missing(value) || (is_text(value) && std::get<std::string>(value).empty())) return;
        column_found = column;
    }
    int row;
    const CellContext& context;
    int column_found = 0;
};

// Drops every cell. It serves to run the reader over a row purely for the errors the reader
// raises.
struct NoCells : CellSink {
    void cell(int, const CellText&, bool) override {}
};

}  // namespace

// Defined here because the header only forward-declares RowReader, and unique_ptr needs the full
// type to delete it.
Worksheet::~Worksheet() = default;

// A touched row is turned back into text first, so both forms go through the same reader and give
// the same values. The string is declared outside the try block because the reader works on a view
// of it.
void Worksheet::read_row_cells(const Row& row, CellSink& sink) const {
    const std::string text = row.node ? xlsx::serialize(row.node) : std::string();
    try {
        read_row_text(*reader_, row.node ? std::string_view(text) : row.raw, row.number, sink);
    } catch (const XmlSyntaxError& e) {
        // The error's position counts from the start of the row; the offset turns it into a
        // position in the whole sheet.
        fail(xml_error_text(e, row_offset(row)));
    } catch (const SheetDataError& e) {
        fail(e.what());
    }
}

namespace {

CellContext context_of(SheetServices& services) {
    CellContext context;
    context.shared_strings = &services.shared_strings();
    context.styles = &services.styles();
    context.date1904 = services.date1904();
    return context;
}

}  // namespace

// The result may be shorter than max_column when the row ends early, so callers check its size
// before indexing.
std::vector<Cell> Worksheet::row_values(const Row& row, int max_column, int* last_column) const {
    const CellContext context = context_of(services_);
    RowValues sink(row.number, max_column, context);
    read_row_cells(row, sink);
    if (last_column != nullptr) *last_column = sink.last_column;
    // A member of a local object is not moved on return by itself; without the explicit move the
    // whole list would be copied.
    return std::move(sink.values);
}

int Worksheet::first_value_column(const Row& row) const {
    const CellContext context = context_of(services_);
    FirstValue sink(row.number, context);
    read_row_cells(row, sink);
    return sink.column_found;
}

// Searches from the bottom, so a sheet whose last row is filled needs one row read. Each styled
// but valueless row below the data costs one more.
int Worksheet::last_value_row() const {
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if (it->has_cells && first_value_column(*it) != 0) return it->number;
    return 0;
}

void Worksheet::spend(TextBudget& texts, const Cell& value) const {
    try {
        texts.spend(value);
    } catch (const SheetDataError& e) {
        fail(e.what());
    }
}

int Worksheet::last_row() const {
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if (it->has_cells) return it->number;
    return 0;
}

int Worksheet::last_column() const {
    int last = 0;
    for (const Row& row : rows_)
        if (row.has_cells) {
            int row_last = 0;
            // A limit of 0 makes no values at all; the read is done just to learn the column of
            // the row's last cell.
            row_values(row, 0, &row_last);
            last = std::max(last, row_last);
        }
    return last;
}

Cell Worksheet::cell(int row, int column) const {
    check_position(row, column);
    const auto it = find_row(row);
    if (it == rows_.end() || it->number != row) return Missing{};
    const auto values = row_values(*it, column);
    return static_cast<std::size_t>(column) <= values.size() ? values[column - 1] : Cell{Missing{}};
}

// Missing cells are left out, so an entry's index says nothing about its row: values in rows 1, 2
// and 5 come back as three entries.
std::vector<Cell> Worksheet::column_values(int column) const {
    check_position(1, column);
    std::vector<Cell> out;
    TextBudget texts;
    for (const Row& row : rows_) {
        if (!row.has_cells) continue;
        auto values = row_values(row, column);
        if (static_cast<std::size_t>(column) <= values.size() && !is_missing(values[column - 1])) {
            spend(texts, values[column - 1]);
            out.push_back(std::move(values[column - 1]));
        }
    }
    return out;
}

std::vector<std::vector<Cell>> Worksheet::rows_from_row2(int width) const {
    std::vector<std::vector<Cell>> out;
    TextBudget texts;
    const int last = last_row();
    // One entry is made for each row number from 2 to the last, including numbers the sheet has no
    // row for. That is what allows the direct index below, where row 2 lands in entry 0 and row 5
    // in entry 3. A negative width gives empty entries.
    for (int r = 2; r <= last; ++r) out.emplace_back(std::max(width, 0), Cell{Missing{}});
    for (const Row& row : rows_) {
        if (row.number < 2 || row.number > last || !row.has_cells) continue;
        const auto values = row_values(row, width);
        auto& target = out[row.number - 2];
        for (int c = 0; c < width && static_cast<std::size_t>(c) < values.size(); ++c) {
            spend(texts, values[c]);
            target[c] = values[c];
        }
    }
    return out;
}

// Returns the row as nodes, parsing it on first use, or a null node when it is absent and not to
// be created. Creating inserts into rows_, which makes iterators and Row references held by the
// caller invalid.
pugi::xml_node Worksheet::touch_row(int row, bool create) {
    auto it = find_row(row);
    if (it != rows_.end() && it->number == row) {
        if (!it->node) {
            NoCells check;
            try {
                read_row_text(*reader_, it->raw, row, check);  // refuse cells out of order
            } catch (const XmlSyntaxError& e) {
                fail(xml_error_text(e, row_offset(*it)));
            } catch (const SheetDataError& e) {
                fail(e.what());
            }
            // The row is parsed apart from the sheet, without the prefix declarations around it.
            // That works because pugixml treats a prefix as a plain part of the name.
            const auto result = row_root_.append_buffer(it->raw.data(), it->raw.size(),
                                                        keep_all_flags & ~pugi::parse_declaration,
                                                        pugi::encoding_utf8);
            if (!result) fail(xml_error_text(result));
            it->node = row_root_.last_child();
            // Once node is set it takes precedence over raw and appended wherever a row's form is
            // tested.
            it->raw = {};
        }
        return it->node;
    }
    if (!create) return {};
    Row fresh;
    fresh.number = row;
    fresh.node = row_root_.append_child(names_("row").c_str());
    fresh.node.append_attribute("r").set_value(row);
    // `it` is the first row with a higher number, or the end, so inserting there keeps rows_
    // sorted.
    return rows_.insert(it, fresh)->node;
}

// Column ranges include both ends, and the first one that matches wins. With min 2, max 5 and
// style 7, column 4 gives 7 and column 6 falls through to style 0.
int Worksheet::column_style(int column) const {
    const pugi::xml_node cols = frame_.document_element().child(names_("cols").c_str());
    const std::string col_name = names_("col");
    for (pugi::xml_node col : cols.children(col_name.c_str())) {
        if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
            return col.attribute("style").as_int(0);
    }
    return 0;
}

int Worksheet::default_style(pugi::xml_node row, int column) const {
    // A row's style applies to new cells only when the row is flagged as custom formatted;
    // otherwise the column decides.
    if (flag_on(row.attribute("customFormat"))) return row.attribute("s").as_int(0);
    return column_style(column);
}

// Walks the cells from left to right and stops at the first one past the wanted column, which is
// also where a new cell belongs. With cells in A and D, a new C goes in before D.
pugi::xml_node Worksheet::cell_node(pugi::xml_node row, int row_number, int column, bool create) {
    const std::string c_name = names_("c");
    int previous = 0;
    pugi::xml_node before;
    for (pugi::xml_node c = row.child(c_name.c_str()); c; c = c.next_sibling(c_name.c_str())) {
        int r = 0, col = previous + 1;
        if (pugi::xml_attribute ref = c.attribute("r"); ref) {
            parse_cell_ref(ref.value(), r, col);
        } else {
            // A cell without a reference sits one column after its predecessor. Its position is
            // written down now, because a cell inserted or added before it would otherwise shift
            // it.
            c.prepend_attribute("r").set_value(cell_ref(row_number, col).c_str());
        }
        if (col == column) return c;
        if (col > column) {
            before = c;
            break;
        }
        previous = col;
    }
    if (!create) return {};
    // With no later cell to go before, the new one must still come ahead of the row's extension
    // list, which closes the row.
    if (!before) before = row.child(names_("extLst").c_str());
    pugi::xml_node c =
        before ? row.insert_child_before(c_name.c_str(), before) : row.append_child(c_name.c_str());
    c.append_attribute("r").set_value(cell_ref(row_number, column).c_str());
    if (const int style = default_style(row, column); style != 0)
        c.append_attribute("s").set_value(style);
    return c;
}

// Removes the content but keeps the style and the extension list. The type attribute goes too,
// since it describes a value that is no longer there.
void Worksheet::clear_value(pugi::xml_node cell) {
    bool had_formula = false;
    for (pugi::xml_node child = cell.first_child(); child;) {
        // Fetched before the child may be removed, as a removed node can no longer lead to its
        // sibling.
        pugi::xml_node next = child.next_sibling();
        const std::string_view local = local_name_of(child);
        if (local == "f") had_formula = true;
        if (local != "extLst") cell.remove_child(child);
        child = next;
    }
    cell.remove_attribute("t");
    if (had_formula) services_.formula_removed();
}

void Worksheet::write_value(pugi::xml_node cell, const Cell& value) {
    clear_value(cell);
    const pugi::xml_node ext = cell.child(names_("extLst").c_str());
    // Value elements must precede extLst, the one child that clear_value leaves in place.
    const auto add_child = [&](const char* local) {
        const std::string qualified = names_(local);
        return ext ? cell.insert_child_before(qualified.c_str(), ext)
                   : cell.append_child(qualified.c_str());
    };
    const int style = cell.attribute("s").as_int(0);
    const CellForm form = cell_form(value, style, services_.styles(), services_.date1904());
    // Nothing to store: the cell stays, cleared but with its style.
    if (form.kind == CellForm::Kind::none) return;
    if (form.style != style) set_attr(cell, "s", std::to_string(form.style));
    if (form.kind == CellForm::Kind::text) {
        cell.append_attribute("t").set_value("inlineStr");
        pugi::xml_node t = add_child("is").append_child(names_("t").c_str());
        if (form.preserve) t.append_attribute("xml:space").set_value("preserve");
        t.append_child(pugi::node_pcdata).set_value(form.content.c_str());
    } else {
        add_child("v").append_child(pugi::node_pcdata).set_value(form.content.c_str());
    }
}

// Widens the rectangle of edited cells. A first row of 0 means no edit yet, as real rows start at
// 1; taking the minimum with that 0 would spoil the range, so the first edit sets all four sides.
void Worksheet::note_extent(int row, int column) {
    if (touched_.first_row == 0) {
        touched_ = Range{row, column, row, column};
        return;
    }
    touched_.first_row = std::min(touched_.first_row, row);
    touched_.last_row = std::max(touched_.last_row, row);
    touched_.first_column = std::min(touched_.first_column, column);
    touched_.last_column = std::max(touched_.last_column, column);
}

void Worksheet::set_cell(int row, int column, const Cell& value) {
    check_position(row, column);
    check_cell_length(value, name_, services_.file());
    // An empty value clears a cell that exists but creates neither row nor cell, so blanking an
    // absent position leaves the sheet unmodified.
    const bool empty =
        is_missing(value) || (is_text(value) && std::get<std::string>(value).empty());
    pugi::xml_node r = touch_row(row, !empty);
    if (!r) return;
    pugi::xml_node c = cell_node(r, row, column, !empty);
    if (!c) return;
    write_value(c, value);
    // Looked up again because touch_row may have inserted into rows_.
    find_row(row)->has_cells = true;
    note_extent(row, column);
    modified_ = true;
}

void Worksheet::append_row(const std::vector<Cell>& values) {
    // After the last value: rows a spreadsheet program left styled but empty are filled in.
    const int last = last_value_row();
    if (last >= max_rows) {
        // The column is read only for the message, to show which cell keeps the sheet from
        // growing.
        const int column = first_value_column(*find_row(last));
        throw StoreError("'" + name_ + "' sayfası dolu: son satırdaki " + cell_ref(last, column) +
                         " hücresinde bir değer var, yeni satır eklenemiyor: " + services_.file());
    }
    const int row = last + 1;
    if (values.size() > static_cast<std::size_t>(max_columns))
        throw StoreError("'" + name_ + "' sayfasına yazılacak satır çok uzun: " + services_.file());
    // The whole record is checked before anything is stored, so one overlong value does not leave
    // a half-written row.
    for (const Cell& value : values) check_cell_length(value, name_, services_.file());
    const auto it = find_row(row);
    if (it != rows_.end() && it->number == row) {
        // A formatted row without cells is already there: fill it in place.
        for (std::size_t i = 0; i < values.size(); ++i)
            set_cell(row, static_cast<int>(i) + 1, values[i]);
        return;
    }
    // A new row is written as text straight away; appending many records stays cheap.
    std::string open = "<";
    open += names_("row");
    open += " r=\"";
    open += std::to_string(row);
    open += "\">";
    std::string text = open;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        const std::size_t before = text.size();
        // The row is new and has no style of its own, so the column's style is enough here. Text
        // that did not grow means that the value produced no cell, and its column must not widen
        // the extent.
        append_cell_xml(text, row, column, values[i], column_style(column), services_.styles(),
                        services_.date1904(), names_.prefix);
        if (text.size() != before) note_extent(row, column);
    }
    if (text.size() == open.size()) return;  // nothing but empty values
    text += "</" + names_("row") + ">";
    appended_.push_back(std::move(text));
    Row fresh;
    fresh.number = row;
    fresh.raw = appended_.back();
    fresh.appended = true;
    fresh.has_cells = true;
    // Styled rows may follow the last value: with values up to row 5 and a styled row 9, the new
    // row 6 has to go in before row 9. `it` is still valid since rows_ has not changed since the
    // search.
    rows_.insert(it, fresh);
    modified_ = true;
}

void Worksheet::delete_rows_from(int first_row) {
    // Rows are sorted, so everything from here to the end goes. A start below 1 means the whole
    // sheet.
    auto it = find_row(std::max(first_row, 1));
    if (it == rows_.end()) return;
    for (auto r = it; r != rows_.end(); ++r)
        if (r->node) row_root_.remove_child(r->node);
    rows_.erase(it, rows_.end());
    modified_ = true;
}

void Worksheet::empty_cells(int first_row, int last_row_, int first_column, int last_column_) {
    check_position(first_row, first_column);
    check_position(last_row_, last_column_);
    // An index walks the rows here; touch_row is called without permission to create, so it
    // inserts nothing and the index stays right.
    const int first = find_row(first_row) - rows_.begin();
    for (std::size_t i = first; i < rows_.size() && rows_[i].number <= last_row_; ++i) {
        if (!rows_[i].has_cells) continue;
        const int number = rows_[i].number;
        pugi::xml_node r = touch_row(number, false);
        for (int col = first_column; col <= last_column_; ++col)
            if (pugi::xml_node c = cell_node(r, number, col, false)) {
                clear_value(c);
                modified_ = true;
            }
    }
}

pugi::xml_node Worksheet::protection_record(bool create) {
    pugi::xml_node root = frame_.document_element();
    pugi::xml_node p = root.child(names_("sheetProtection").c_str());
    if (p || !create) return p;
    p = insert_in_order(root, names_, "sheetProtection", worksheet_order);
    // A new record starts switched off, so setting a password alone does not protect the sheet.
    p.append_attribute("sheet").set_value("0");
    for (const auto& [name, value] : sheet_protection_locks)
        p.append_attribute(name).set_value(value);
    return p;
}

void Worksheet::set_protection(bool on) {
    // Switching protection off does not create a record, and an existing one keeps its password
    // and its other settings.
    pugi::xml_node p = protection_record(on);
    if (!p) return;
    set_attr(p, "sheet", on ? "1" : "0");
    modified_ = true;
}

bool Worksheet::is_protected() const {
    return flag_on(
        frame_.document_element().child(names_("sheetProtection").c_str()).attribute("sheet"));
}

void Worksheet::set_password(std::string_view password) {
    pugi::xml_node p = protection_record(!password.empty());
    if (!p) return;
    // The newer hash attributes go in either case: they would contradict a new legacy hash, and
    // with an empty password no hash of either kind may remain.
    for (const char* modern : {"algorithmName", "hashValue", "saltValue", "spinCount"})
        p.remove_attribute(modern);
    if (password.empty()) {
        p.remove_attribute("password");
    } else {
        pugi::xml_attribute a = p.attribute("password");
        if (!a) a = p.prepend_attribute("password");
        a.set_value(legacy_password_hash(password).c_str());
    }
    modified_ = true;
}

// Gives the legacy hash in capitals so that hashes compare equal whatever their case: "cc1a"
// becomes "CC1A". The result is empty without a password attribute, even if the newer hash
// attributes are present.
std::string Worksheet::password_hash() const {
    std::string hash = frame_.document_element()
                           .child(names_("sheetProtection").c_str())
                           .attribute("password")
                           .value();
    for (char& c : hash)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return hash;
}

void Worksheet::set_cell_protection(int row, int column, bool locked, bool hidden) {
    check_position(row, column);
    // Protection is part of a cell's style, so the cell must exist even without a value. cell_node
    // gives a new one its row or column style first, and the protected style is then derived from
    // that.
    pugi::xml_node c = cell_node(touch_row(row, true), row, column, true);
    const int style =
        services_.styles().with_protection(c.attribute("s").as_int(0), locked, hidden);
    set_attr(c, "s", std::to_string(style));
    find_row(row)->has_cells = true;
    note_extent(row, column);
    modified_ = true;
}

// Start and columns only ever widen, while the last row is taken from the rows present and can
// shrink. A stored B2:D9 with an edit in F3 and rows from 8 on deleted becomes B2:F7. A sheet
// without cells gets A1, and a sheet without a dimension element is left without one.
void Worksheet::update_dimension() {
    pugi::xml_node dimension = frame_.document_element().child(names_("dimension").c_str());
    if (!dimension) return;
    Range range{};
    if (!parse_range(dimension.attribute("ref").value(), range)) range = Range{1, 1, 1, 1};
    if (touched_.first_row != 0) {
        range.first_row = std::min(range.first_row, touched_.first_row);
        range.first_column = std::min(range.first_column, touched_.first_column);
        range.last_column = std::max(range.last_column, touched_.last_column);
    }
    range.last_row = last_row();
    std::string ref = "A1";
    if (range.last_row >= range.first_row && range.last_row > 0) {
        ref = cell_ref(range.first_row, range.first_column);
        if (range.last_row != range.first_row || range.last_column != range.first_column) {
            ref += ':';
            ref += cell_ref(range.last_row, range.last_column);
        }
    }
    set_attr(dimension, "ref", ref);
}

std::string_view Worksheet::serialize() {
    if (!modified_) return xml_;
    update_dimension();
    pugi::xml_node data = frame_.document_element().child(names_("sheetData").c_str());
    // The temporary name lasts for just this one conversion; code that looks for sheetData in the
    // frame needs it back at once.
    data.set_name(names_(rows_slot).c_str());
    const std::string frame = xlsx::serialize(frame_);
    data.set_name(names_("sheetData").c_str());
    std::string slot = "<";
    slot += names_(rows_slot);
    const auto at = frame.find(slot);
    const auto close = at == std::string::npos ? at : frame.find('>', at);
    if (close == std::string::npos)  // the frame was parsed from this very text: never expected
        throw StoreError("'" + name_ +
                         "' sayfası yazılamadı (satırların yeri bulunamadı): " + services_.file());
    // The head ends with the rows' opening tag, rebuilt with its original attributes, and the tail
    // starts after the placeholder. Without rows the tag closes itself and the tail brings no end
    // tag.
    std::string head = frame.substr(0, at);
    head += '<';
    head += names_("sheetData");
    head += data_attrs_;
    head += rows_.empty() ? "/>" : ">";
    std::string tail = rows_.empty() ? std::string() : "</" + names_("sheetData") + ">";
    tail.append(frame, close + 1, std::string::npos);

    // The pieces of the new text: the head, the rows (untouched rows that follow each other in
    // the old text as one piece), the tail.
    std::vector<TextPiece> pieces;
    pieces.push_back(TextPiece::from(head));
    std::deque<std::string> touched;  // text of touched rows; a deque never moves its strings
    std::size_t kept_end = 0;
    for (const Row& row : rows_) {
        if (row.node) {
            touched.push_back(xlsx::serialize(row.node));
            pieces.push_back(TextPiece::from(touched.back()));
        } else if (row.appended) {
            pieces.push_back(TextPiece::from(row.raw));
        } else {
            const auto offset = static_cast<std::size_t>(row.raw.data() - xml_.data());
            if (offset < kept_end)  // rows lie in the text in their order: never expected otherwise
                throw StoreError("'" + name_ +
                                 "' sayfası yazılamadı (satır sırası): " + services_.file());
            TextPiece& last = pieces.back();
            // Rows that touch in the old text share a piece: one at 500 of 80 bytes and one at 580
            // of 120 become a piece at 500 of 200 bytes. If the second starts at 582 it opens its
            // own piece, and the two bytes between are not carried over.
            if (last.kept_at != TextPiece::not_kept && last.kept_at + last.size == offset)
                last.size += row.raw.size();
            else
                pieces.push_back(TextPiece::kept(offset, row.raw.size()));
            kept_end = offset + row.raw.size();
        }
    }
    pieces.push_back(TextPiece::from(tail));
    // The old bytes move here, so from this line on the raw views of untouched rows are good for
    // their sizes only, until the loop below renews them.
    const std::vector<std::size_t> starts = rebuild_in_place(xml_, pieces);

    // Untouched and appended rows are read from the new text from now on. The rows meet their
    // pieces in the order the pieces were made: a row of the old text continues the piece before
    // it while that piece has bytes left, every other row is a piece of its own.
    std::size_t piece = 0, used = 0;  // piece 0 is the head
    // Take a head, a kept piece with rows 1 and 2, a touched row 3 and a kept row 4. Row 1 steps
    // to piece 1, row 2 stays there because bytes are left, row 3 steps to piece 2, and row 4 to
    // piece 3 because piece 2 was not kept.
    for (Row& row : rows_) {
        const bool kept = !row.node && !row.appended;
        if (!kept || pieces[piece].kept_at == TextPiece::not_kept || used == pieces[piece].size) {
            ++piece;
            used = 0;
        }
        if (row.node) {
            used = pieces[piece].size;
            continue;
        }
        row.raw = xml_.view().substr(starts[piece] + used, row.raw.size());
        // The row's text now lies in xml_, so the next rebuild treats it as an untouched row.
        row.appended = false;
        used += row.raw.size();
    }
    // Possible only now that no view points into these strings any more.
    appended_.clear();
    return xml_;
}

}  // namespace orvelin::store::xlsx
