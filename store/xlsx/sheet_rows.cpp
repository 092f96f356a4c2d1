/*
 * Walks worksheet XML as raw text, locating rows and reading cell contents without building a
 * tree. scan_worksheet checks the frame around the rows, then either reports each row's byte span
 * or hands the whole sheet data to a reader. The cell functions share one cursor convention: `pos`
 * enters just past a start tag and leaves just past the matching end tag, so they can be nested
 * freely. Broken markup raises XmlSyntaxError, while rows or cells that are out of order or
 * misnumbered raise SheetDataError.
 */
#include "store/xlsx/sheet_rows.h"

#include <charconv>

#include "store/xlsx/cell_ref.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store::xlsx {

// Expects the start tag of `name` to have been read already, which is why the stack begins with
// it. Keeping names rather than a depth count lets a wrongly paired end tag be refused at the
// place where it stands.
void skip_element(std::string_view xml, std::size_t& pos, std::string_view name) {
    XmlTag tag;
    std::vector<std::string_view> open{name};
    while (next_tag(xml, pos, tag)) {
        if (tag.kind == XmlTag::Kind::start) open.push_back(tag.name);
        if (tag.kind != XmlTag::Kind::end) continue;
        if (open.back() != tag.name) throw XmlSyntaxError("uyuşmayan kapanış etiketi", tag.begin);
        open.pop_back();
        if (open.empty()) return;
    }
    throw XmlSyntaxError("kapanmamış öğe", pos);
}

namespace {

int parse_int(std::string_view text, int fallback) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12a", an empty text and a value too large for int all
    // give the fallback.
    return (ec == std::errc() && end == text.data() + text.size()) ? value : fallback;
}

// Appends the text of a leaf element (its start tag just read) and moves past its end tag.
void read_leaf_text(std::string_view xml, std::size_t& pos, std::string_view name,
                    std::string& out) {
    XmlTag tag;
    std::size_t text_begin = pos;
    int depth = 0;
    while (next_tag(xml, pos, tag)) {
        // Text between two tags is taken only at depth 0, so the contents of nested elements are
        // left out. Entities are decoded here, while CDATA is added raw: "a&lt;b" followed by a
        // CDATA section holding "<c>" yields "a<b<c>".
        if (depth == 0) append_decoded(out, xml.substr(text_begin, tag.begin - text_begin));
        text_begin = tag.end;
        switch (tag.kind) {
            case XmlTag::Kind::cdata:
                if (depth == 0) out.append(tag.cdata);
                break;
            case XmlTag::Kind::start:
                ++depth;
                break;
            case XmlTag::Kind::end:
                // The depth is tested before it is lowered: 0 means the leaf's own end tag,
                // anything higher closes a nested element.
                if (depth-- == 0) {
                    if (tag.name != name)
                        throw XmlSyntaxError("uyuşmayan kapanış etiketi", tag.begin);
                    return;
                }
                break;
            default:
                break;
        }
    }
    throw XmlSyntaxError("kapanmamış öğe", pos);
}

// Finds the end of a row whose start tag ends at `pos`. Only '<' can open markup, and it cannot
// stand raw in text or attribute values, so the row's end is found without reading every tag;
// the cells themselves are checked when they are read.
std::size_t find_row_end(std::string_view xml, std::size_t pos, const std::string& row_name,
                         const std::string& cell_name, bool& has_cells) {
    while (true) {
        const auto lt = xml.find('<', pos);
        if (lt == std::string_view::npos) throw XmlSyntaxError("kapanmamış satır", pos);
        const std::string_view rest = xml.substr(lt);
        // Comments, CDATA sections and processing instructions may contain "<" or even a row's end
        // tag, so they are jumped over whole before tags are considered.
        if (rest.starts_with("<!--")) {
            pos = xml.find("-->", lt + 4);
            if (pos == std::string_view::npos) throw XmlSyntaxError("kapanmamış yorum", lt);
            pos += 3;
        } else if (rest.starts_with("<![CDATA[")) {
            pos = xml.find("]]>", lt + 9);
            if (pos == std::string_view::npos) throw XmlSyntaxError("kapanmamış CDATA bölümü", lt);
            pos += 3;
        } else if (rest.starts_with("<?")) {
            pos = xml.find("?>", lt + 2);
            if (pos == std::string_view::npos)
                throw XmlSyntaxError("kapanmamış işlem talimatı", lt);
            pos += 2;
        } else if (rest.size() > 1 && rest[1] == '/') {
            if (rest.substr(2, row_name.size()) == row_name) {
                const auto gt = xml.find('>', lt);
                if (gt == std::string_view::npos) throw XmlSyntaxError("kapanmamış etiket", lt);
                const std::string_view between =
                    xml.substr(lt + 2 + row_name.size(), gt - lt - 2 - row_name.size());
                // Only white space may stand between the name and ">". With the row name "row",
                // "</row >" ends the row, but "</rowBreaks>" leaves "Breaks" here and the search
                // goes on.
                if (between.find_first_not_of(" \t\r\n") == std::string_view::npos) return gt + 1;
            }
            pos = lt + 2;
        } else {
            if (!has_cells && rest.substr(1, cell_name.size()) == cell_name &&
                rest.size() > cell_name.size() + 1) {
                // The character after the name decides whether it is complete, so "<c r=" counts
                // as a cell and "<cols>" does not. The size test above keeps this index inside the
                // text.
                const char after = rest[cell_name.size() + 1];
                has_cells = after == ' ' || after == '>' || after == '/' || after == '\t' ||
                            after == '\n' || after == '\r';
            }
            pos = lt + 1;
        }
    }
}

}  // namespace

// Appends to `out` the text elements found directly inside the string and those inside its runs,
// in document order. Other children are skipped whole, so text nested in them, such as phonetic
// hints, stays out of the value.
void read_inline_string(std::string_view xml, std::size_t& pos, const CellNames& names,
                        std::string& out) {
    XmlTag tag;
    const std::string& t_name = names.t;
    const std::string& r_name = names.r;
    while (next_tag(xml, pos, tag)) {
        // Children consume their own end tags, so an end tag met here closes the string itself.
        if (tag.kind == XmlTag::Kind::end) return;
        if (tag.kind != XmlTag::Kind::start) continue;
        if (tag.name == t_name) {
            read_leaf_text(xml, pos, t_name, out);
        } else if (tag.name == r_name) {
            while (next_tag(xml, pos, tag)) {
                if (tag.kind == XmlTag::Kind::end) break;
                if (tag.kind != XmlTag::Kind::start) continue;
                if (tag.name == t_name) {
                    read_leaf_text(xml, pos, t_name, out);
                } else {
                    skip_element(xml, pos, tag.name);
                }
            }
        } else {
            skip_element(xml, pos, tag.name);
        }
    }
    throw XmlSyntaxError("kapanmamış öğe", pos);
}

// The colon stays in the result, so names are formed by plain concatenation: "x:worksheet" gives
// "x:", and a root without a prefix gives "".
std::string worksheet_prefix(std::string_view xml) {
    std::size_t pos = 0;
    XmlTag tag;
    while (next_tag(xml, pos, tag)) {
        if (tag.kind == XmlTag::Kind::start || tag.kind == XmlTag::Kind::empty) {
            const auto colon = tag.name.find(':');
            return colon == std::string_view::npos ? std::string()
                                                   : std::string(tag.name.substr(0, colon + 1));
        }
    }
    throw XmlSyntaxError("kök öğe yok", 0);
}

int RowOrder::next(const std::optional<std::string_view>& r) {
    // A row without a number follows the previous one. An unreadable number becomes -1, which the
    // range check below refuses.
    const int row = r ? parse_int(*r, -1) : previous + 1;
    if (row < 1 || row > max_rows)
        throw SheetDataError("geçersiz satır numarası '" + std::string(r ? *r : "") + "'");
    // Row numbers must rise strictly, so a repeated number fails too: after row 4, a missing
    // number gives 5 and "4" throws.
    if (row <= previous)
        throw SheetDataError("satırlar sırasız (" + std::to_string(row) + ". satır " +
                             std::to_string(previous) + ". satırdan sonra geliyor)");
    previous = row;
    return row;
}

// Calls `on_row` for each row of the sheet data unless `data_reader` is given, in which case that
// reader handles the rows and `on_row` is not called for them.
WorksheetLayout scan_worksheet(std::string_view xml,
                               const std::function<void(const RowSpan&)>& on_row,
                               const SheetDataReader* data_reader) {
    WorksheetLayout layout;
    std::vector<std::string_view> open;
    std::string sheet_data_name, row_name, cell_name;
    bool in_data = false;
    RowSpan row;
    RowOrder order;
    std::size_t pos = 0;
    XmlTag tag;

    while (next_tag(xml, pos, tag)) {
        // Taken before the tag is pushed, so the root sits at depth 0, the sheet data at 1 and
        // rows at 2. An element with the same name elsewhere is not mistaken for either.
        const std::size_t depth = open.size();
        switch (tag.kind) {
            case XmlTag::Kind::start:
            case XmlTag::Kind::empty: {
                const bool empty = tag.kind == XmlTag::Kind::empty;
                if (depth == 0) {
                    // The stack is empty again once the root has closed, so a root name already
                    // set means a second root.
                    if (!layout.root_name.empty())
                        throw XmlSyntaxError("ikinci kök öğe", tag.begin);
                    const auto colon = tag.name.find(':');
                    if (colon != std::string_view::npos)
                        layout.prefix = std::string(tag.name.substr(0, colon + 1));
                    layout.root_name = std::string(local_name(tag.name));
                    sheet_data_name = layout.prefix + "sheetData";
                    row_name = layout.prefix + "row";
                    cell_name = layout.prefix + "c";
                } else if (depth == 1 && tag.name == sheet_data_name) {
                    layout.has_sheet_data = true;
                    layout.data_begin = tag.begin;
                    layout.data_end = tag.end;
                    if (!empty && data_reader != nullptr) {
                        // The reader starts just past the start tag and must return the position
                        // past the end tag. The element is therefore never pushed; returning
                        // earlier would leave an end tag that matches nothing on the stack.
                        pos = (*data_reader)(xml, pos);
                        layout.data_end = pos;
                        break;
                    }
                    in_data = !empty;
                } else if (in_data && depth == 2 && tag.name == row_name) {
                    row = RowSpan{};
                    row.begin = tag.begin;
                    row.row = order.next(find_attribute(tag.attrs, "r"));
                    // find_row_end also passes the row's end tag, so the row is reported and left
                    // without being pushed.
                    if (!empty) pos = find_row_end(xml, pos, row_name, cell_name, row.has_cells);
                    row.end = empty ? tag.end : pos;
                    on_row(row);
                    break;
                }
                if (!empty) open.push_back(tag.name);
                break;
            }
            case XmlTag::Kind::end:
                if (open.empty() || open.back() != tag.name)
                    throw XmlSyntaxError("uyuşmayan kapanış etiketi", tag.begin);
                open.pop_back();
                // Only the root remains open after the pop, so the element just closed is the
                // sheet data.
                if (in_data && open.size() == 1) {
                    layout.data_end = tag.end;
                    in_data = false;
                }
                break;
            case XmlTag::Kind::cdata:
            case XmlTag::Kind::other:
                break;
        }
    }
    // Running out of tags is a valid end only when a root was seen and everything opened has been
    // closed.
    if (!open.empty() || layout.root_name.empty())
        throw XmlSyntaxError("kapanmamış öğe", xml.size());
    return layout;
}

// The last four strings are the exact bytes of the plainest cell spellings; with prefix "x:",
// value_close is "</x:v></x:c>". They are built from other members, which must therefore be
// declared before them in the class.
CellNames::CellNames(const std::string& prefix)
    : sheet_data(prefix + "sheetData"),
      row(prefix + "row"),
      c(prefix + "c"),
      v(prefix + "v"),
      f(prefix + "f"),
      is(prefix + "is"),
      t(prefix + "t"),
      r(prefix + "r"),
      value_open("<" + v + ">"),
      value_close("</" + v + "></" + c + ">"),
      inline_open("<" + is + "><" + t + ">"),
      inline_close("</" + t + "></" + is + "></" + c + ">") {}

// A written reference must name the row it stands in; without one the cell takes the column after
// `previous`. In row 3 with previous 2, a missing reference and "C3" both give 3, while "C4"
// throws for its row.
int cell_column(std::string_view ref, bool has_ref, int row, int previous) {
    int column = 0;
    if (has_ref) {
        int cell_row = 0;
        if (!parse_cell_ref(ref, cell_row, column))
            throw SheetDataError("geçersiz hücre başvurusu '" + std::string(ref) + "'");
        if (cell_row != row)
            throw SheetDataError("'" + std::string(ref) + "' hücresi " + std::to_string(row) +
                                 ". satırın içinde duruyor");
    } else {
        column = previous + 1;
        if (column > max_columns)
            throw SheetDataError(std::to_string(row) + ". satırda sütun sınırı aşıldı");
    }
    // Columns must rise strictly, so a repeated cell is refused as well: "B3" after column 2
    // throws.
    if (column <= previous)
        throw SheetDataError(std::to_string(row) + ". satırda hücreler sırasız (" +
                             cell_ref(row, column) + ")");
    return column;
}

// Gathers a cell's content from just past its start tag and returns the position past its end tag.
// Plain values and inline strings both append to `cell.text`, and `has_value` tells an empty value
// element from an absent one.
std::size_t read_cell_body(std::string_view xml, std::size_t pos, const CellNames& names,
                           RawCell& cell) {
    XmlTag tag;
    while (next_tag(xml, pos, tag)) {
        if (tag.kind == XmlTag::Kind::end) {
            if (tag.name != names.c) throw XmlSyntaxError("uyuşmayan kapanış etiketi", tag.begin);
            return pos;
        }
        if (tag.kind == XmlTag::Kind::empty) {
            // A formula element may be self-closing, as in cells that share another cell's
            // formula, so it must be flagged here too.
            if (tag.name == names.f) cell.has_formula = true;
            continue;
        }
        if (tag.kind != XmlTag::Kind::start) continue;
        if (tag.name == names.v) {
            cell.has_value = true;
            read_leaf_text(xml, pos, names.v, cell.text);
        } else if (tag.name == names.is) {
            cell.has_value = true;
            read_inline_string(xml, pos, names, cell.text);
        } else {
            // Formula text is not kept; only its presence is recorded before the element is
            // skipped.
            if (tag.name == names.f) cell.has_formula = true;
            skip_element(xml, pos, tag.name);
        }
    }
    throw XmlSyntaxError("kapanmamış hücre", pos);
}

}  // namespace orvelin::store::xlsx
