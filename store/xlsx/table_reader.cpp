#include "store/xlsx/table_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/xlsx/cell_ref.h"
#include "store/xlsx/read_limits.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store::xlsx {
namespace {

constexpr auto npos = std::string_view::npos;

// A sheet of many records is mostly short markup and short texts, so the scanner looks at eight
// bytes at a time where it can instead of one (or a library call per tag).
constexpr bool little_endian = std::endian::native == std::endian::little;

std::uint64_t load8(const char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

// The first `c` in [p, end), or end.
const char* find_char(const char* p, const char* end, char c) {
    const void* at = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return at == nullptr ? end : static_cast<const char*>(at);
}

std::size_t find_char(std::string_view xml, std::size_t pos, char c) {
    const char* at = find_char(xml.data() + pos, xml.data() + xml.size(), c);
    return at == xml.data() + xml.size() ? npos : static_cast<std::size_t>(at - xml.data());
}

// True when `xml` holds `what` at `pos`.
bool holds_at(std::string_view xml, std::size_t pos, std::string_view what) {
    std::size_t n = what.size();
    if (xml.size() - pos < n) return false;
    const char* p = xml.data() + pos;
    const char* q = what.data();
    if (n >= 8) {
        for (; n >= 8; n -= 8, p += 8, q += 8)
            if (load8(p) != load8(q)) return false;
        // the rest as the last eight bytes, overlapping what was compared
        return n == 0 || load8(p + n - 8) == load8(q + n - 8);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Reads a cell reference such as B12 up to its closing quote, where `p` is left. False unless it
// names a column after `previous` in row `row`.
bool quick_cell_reference(const char*& p, const char* end, int row, int previous, int& column) {
    int letters = 0, col = 0;
    for (; p < end && *p >= 'A' && *p <= 'Z' && letters < 3; ++p, ++letters)
        col = col * 26 + (*p - 'A' + 1);
    int digits = 0, number = 0;
    for (; p < end && *p >= '0' && *p <= '9' && digits < 7; ++p, ++digits)
        number = number * 10 + (*p - '0');
    if (letters == 0 || digits == 0 || p >= end || *p != '"' || number != row || col <= previous ||
        col > max_columns)
        return false;
    column = col;
    return true;
}

// Reads the start tag of a cell in the shape writers use, from just after its name: ` r="B12"`,
// then perhaps ` s="3"` and ` t="inlineStr"`, then '>'. Sets `column`, the style and the type and
// returns the position after the tag; npos for any other shape (which the general attribute
// reader then reads, with its checks and failures).
std::size_t quick_cell_tag(std::string_view xml, std::size_t pos, int row, int previous,
                           CellText& cell, int& column) {
    const char* const data = xml.data();
    const char* const end = data + xml.size();
    const char* p = data + pos;
    auto attribute = [&](char name) {
        if (end - p < 5 || p[0] != ' ' || p[1] != name || p[2] != '=' || p[3] != '"') return false;
        p += 4;
        return true;
    };
    if (!attribute('r')) return npos;
    int col = 0;
    if (!quick_cell_reference(p, end, row, previous, col)) return npos;
    ++p;
    int style = 0;
    if (attribute('s')) {
        int n = 0;
        for (; p < end && *p >= '0' && *p <= '9' && n < 9; ++p, ++n)
            style = style * 10 + (*p - '0');
        if (n == 0 || p >= end || *p != '"') return npos;
        ++p;
    }
    std::string_view type;
    if (attribute('t')) {
        const char* const begin = p;
        // The type nearly every text cell has, else the text up to the closing quote.
        constexpr std::string_view inline_type = "inlineStr\"";
        p = end - p >= 10 && load8(p) == load8(inline_type.data()) && p[8] == 'r' && p[9] == '"'
                ? p + 9
                : find_char(p, end, '"');
        if (p >= end) return npos;
        type = std::string_view(begin, static_cast<std::size_t>(p - begin));
        ++p;
    }
    if (p >= end || *p != '>') return npos;
    column = col;
    cell.style = style;
    cell.type = type;
    return static_cast<std::size_t>(p + 1 - data);
}

// True when the markup at `pos` ('<') is a start tag of `name`.
bool opens(std::string_view xml, std::size_t pos, std::string_view name) {
    if (xml.size() - pos < name.size() + 2 || !holds_at(xml, pos + 1, name)) return false;
    const char after = xml[pos + 1 + name.size()];
    return is_xml_space(after) || after == '>' || after == '/';
}

// The position after the end tag of `name` at `pos` ('<'), or npos when there is none there.
std::size_t closes(std::string_view xml, std::size_t pos, std::string_view name) {
    if (xml.size() - pos < name.size() + 3 || xml[pos + 1] != '/' || !holds_at(xml, pos + 2, name))
        return npos;
    std::size_t i = pos + 2 + name.size();
    while (i < xml.size() && is_xml_space(xml[i])) ++i;
    return i < xml.size() && xml[i] == '>' ? i + 1 : npos;
}

// An inline or formula string whose text needed no decoding: its text is its value.
bool plain_text(const CellText& cell, bool has_special) {
    const std::string_view type = cell.type;
    if (has_special) return false;
    return (type.size() == 9 && type[0] == 'i' && holds_at(type, 0, "inlineStr")) ||
           (type.size() == 3 && type[0] == 's' && type[1] == 't' && type[2] == 'r');
}

// True when [p, end) holds '&', a carriage return or '_', after which a text may need decoding
// (entities, line ends, _xHHHH_). The text lies within a buffer that ends at `limit`, so the last
// few bytes are read as one word too, with the bytes past `end` masked off.
bool has_special(const char* p, const char* end, const char* limit) {
    if constexpr (little_endian) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t high = ones << 7;
        const auto flags = [](std::uint64_t word) {
            const std::uint64_t a = word ^ (ones * '&');
            const std::uint64_t r = word ^ (ones * '\r');
            const std::uint64_t u = word ^ (ones * '_');
            return (((a - ones) & ~a) | ((r - ones) & ~r) | ((u - ones) & ~u)) & high;
        };
        for (; end - p >= 8; p += 8)
            if (flags(load8(p)) != 0) return true;
        // A flag above the first true match can be false, but never one below it.
        if (p < end && limit - p >= 8)
            return (flags(load8(p)) & ((std::uint64_t{1} << (8 * (end - p))) - 1)) != 0;
    }
    for (; p < end; ++p)
        if (*p == '&' || *p == '\r' || *p == '_') return true;
    return false;
}

// The first '<', '&', carriage return or '_' in [p, end), or end: where a text ends or may
// need decoding.
const char* find_text_stop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'),
                  low = _mm_set1_epi8('_');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lt), _mm_cmpeq_epi8(block, amp)),
                         _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, low)));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return p + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end; ++p)
        if (*p == '<' || *p == '&' || *p == '\r' || *p == '_') return p;
    return p;
}

int parse_style(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : 0;
}

// Markup that is neither a row nor a cell: comments and instructions are passed over, other
// elements skipped whole; an end tag here closes nothing that is open.
void pass_other(std::string_view xml, std::size_t& pos) {
    XmlTag tag;
    next_tag(xml, pos, tag);
    if (tag.kind == XmlTag::Kind::end) throw XmlSyntaxError("uyuşmayan kapanış etiketi", tag.begin);
    if (tag.kind == XmlTag::Kind::start) skip_element(xml, pos, tag.name);
}

// The last row number of the <dimension ref="A1:C1001"/> in the frame of the sheet before its
// rows, or 0 when there is none in that plain form. Only a hint for reserving room.
std::size_t dimension_rows(std::string_view frame, std::string_view prefix) {
    std::string tag = "<";
    tag.append(prefix).append("dimension ");
    const std::size_t at = frame.find(tag);
    if (at == npos) return 0;
    const std::size_t end = frame.find('>', at);
    const std::size_t ref = frame.find(" ref=\"", at);
    if (end == npos || ref == npos || ref > end) return 0;
    const std::size_t colon = frame.find_first_of(":\"", ref + 6);
    if (colon == npos || frame[colon] != ':') return 0;
    std::size_t i = colon + 1;
    while (i < end && frame[i] >= 'A' && frame[i] <= 'Z') ++i;
    std::size_t rows = 0;
    const auto [last, ec] = std::from_chars(frame.data() + i, frame.data() + end, rows);
    return ec == std::errc() && *last == '"' ? rows : 0;
}

}  // namespace

RowReader::RowReader(const CellNames& names)
    : names_(names),
      row_start_("<" + names.row + " r=\""),
      cell_start_("<" + names.c + " r=\""),
      inline_tail_("\" t=\"inlineStr\">" + names.inline_open) {}

TableReader::TableReader(const CellNames& names, const CellContext& context, SheetTable& table)
    : rows_(names), context_(context), table_(table) {}

std::size_t RowReader::quick_row_tag(std::string_view xml, std::size_t pos, RowOrder& order,
                                     int& row) const {
    if (!holds_at(xml, pos, row_start_)) return npos;
    const char* const data = xml.data();
    const char* const end = data + xml.size();
    const char* p = data + pos + row_start_.size();
    int number = 0, digits = 0;
    for (; p < end && *p >= '0' && *p <= '9' && digits < 7; ++p, ++digits)
        number = number * 10 + (*p - '0');
    // Anything unusual (no digits, a number out of range or out of order, more attributes) is
    // left to the general reader, which names the fault.
    if (digits == 0 || end - p < 2 || p[0] != '"' || p[1] != '>' || number > max_rows ||
        number <= order.previous)
        return npos;
    order.previous = number;
    row = number;
    return static_cast<std::size_t>(p + 2 - data);
}

std::size_t RowReader::quick_text_cell(std::string_view xml, std::size_t pos, int row, int previous,
                                       int& column, std::string_view& text) const {
    if (!holds_at(xml, pos, cell_start_)) return npos;
    const char* const data = xml.data();
    const char* const end = data + xml.size();
    const char* p = data + pos + cell_start_.size();
    int col = 0;
    if (!quick_cell_reference(p, end, row, previous, col)) return npos;
    // The style does not matter for a text. p is at the closing quote of the reference.
    if (end - p >= 5 && p[1] == ' ' && p[2] == 's' && p[3] == '=' && p[4] == '"') {
        p += 5;
        const char* const digits_begin = p;
        while (p < end && *p >= '0' && *p <= '9' && p - digits_begin < 9) ++p;
        if (p == digits_begin) return npos;
    }
    const auto at = static_cast<std::size_t>(p - data);
    if (!holds_at(xml, at, inline_tail_)) return npos;
    const char* const begin = p + inline_tail_.size();
    const char* const stop = find_text_stop(begin, end);
    const auto stop_at = static_cast<std::size_t>(stop - data);
    if (stop == end || *stop != '<' || !holds_at(xml, stop_at, names_.inline_close)) return npos;
    column = col;
    text = std::string_view(begin, static_cast<std::size_t>(stop - begin));
    return stop_at + names_.inline_close.size();
}

std::size_t TableReader::read_sheet_data(std::string_view xml, std::size_t pos) {
    // Room for the records the sheet declares, but never more than its text can hold: a row with
    // a value takes more than 24 bytes.
    const std::string_view prefix =
        std::string_view(rows_.names().sheet_data).substr(0, rows_.names().sheet_data.size() - 9);
    table_.records.reserve(std::min(dimension_rows(xml.substr(0, pos), prefix), xml.size() / 24));
    while (true) {
        pos = find_char(xml, pos, '<');  // text between rows carries nothing
        if (pos == npos) throw XmlSyntaxError("kapanmamış öğe", xml.size());
        int row = 0;
        if (const std::size_t after = rows_.quick_row_tag(xml, pos, order_, row); after != npos) {
            pos = read_row(xml, after, row);
        } else if (opens(xml, pos, rows_.names().row)) {
            std::optional<std::string_view> r;
            bool empty = false;
            pos = read_start_tag(xml, pos + 1 + rows_.names().row.size(), empty,
                                 [&](std::string_view name, std::string_view value) {
                                     if (name == "r") r = value;
                                 });
            row = order_.next(r);
            if (!empty) pos = read_row(xml, pos, row);
        } else if (const std::size_t end = closes(xml, pos, rows_.names().sheet_data);
                   end != npos) {
            return end;
        } else {
            pass_other(xml, pos);
        }
    }
}

std::size_t RowReader::read_cells(std::string_view xml, std::size_t pos, int row, CellSink& sink) {
    int previous = 0;
    while (true) {
        if (pos >= xml.size() || xml[pos] != '<') pos = find_char(xml, pos, '<');
        if (pos == npos) throw XmlSyntaxError("kapanmamış satır", xml.size());
        int column = 0;
        std::string_view quick_text;
        if (const std::size_t after = quick_text_cell(xml, pos, row, previous, column, quick_text);
            after != npos) {
            pos = after;
            previous = column;
            sink.cell(column, CellText{"inlineStr", 0, true, quick_text}, false);
            continue;
        }
        if (opens(xml, pos, names_.c)) {
            const std::size_t after_name = pos + 1 + names_.c.size();
            bool empty = false;
            CellText cell;
            pos = quick_cell_tag(xml, after_name, row, previous, cell, column);
            if (pos == npos) {
                std::string_view ref;
                bool has_ref = false;
                pos = read_start_tag(xml, after_name, empty,
                                     [&](std::string_view name, std::string_view value) {
                                         if (name.size() != 1) return;
                                         if (name[0] == 'r') {
                                             ref = value;
                                             has_ref = true;
                                         } else if (name[0] == 't') {
                                             cell.type = value;
                                         } else if (name[0] == 's') {
                                             cell.style = parse_style(value);
                                         }
                                     });
                column = cell_column(ref, has_ref, row, previous);
            }
            previous = column;
            bool special = false;
            if (!empty) pos = read_value(xml, pos, cell, special);
            sink.cell(column, cell, special);
        } else if (const std::size_t end = closes(xml, pos, names_.row); end != npos) {
            return end;
        } else {
            pass_other(xml, pos);
        }
    }
}

void TableReader::cell(int column, const CellText& cell, bool special) {
    has_cells_ = true;
    if (!cell.has_value) return;
    check_cell_text(cell.text, row_, column);
    if (plain_text(cell, special)) {
        // Text as this program writes it: no conversion, straight into its place. An empty
        // text holds no value, like an empty cell.
        if (cell.text.empty()) return;
        texts_.spend(cell.text.size());
        if (header_now_) {
            auto& columns = table_.columns;
            if (columns.size() < static_cast<std::size_t>(column)) columns.resize(column);
            columns[column - 1].assign(cell.text);
        } else {
            put(static_cast<std::size_t>(column), record_index_, std::in_place_type<std::string>,
                cell.text);
        }
        return;
    }
    Cell value = cell_value(cell, row_, column, context_);
    if (is_missing(value)) return;
    texts_.spend(value);
    if (const auto* text = std::get_if<std::string>(&value); text && text->empty()) return;
    if (header_now_) {
        auto& columns = table_.columns;
        if (columns.size() < static_cast<std::size_t>(column)) columns.resize(column);
        columns[column - 1] = text_form(value);
    } else {
        put(static_cast<std::size_t>(column), record_index_, std::move(value));
    }
}

std::size_t TableReader::read_row(std::string_view xml, std::size_t pos, int row) {
    const bool header = header_row_ == 0;
    header_now_ = header;
    row_ = row;
    // The index this row has as a record, once it is one: rows without values are none.
    record_index_ = header ? 0 : table_.records.size();
    const std::size_t far_before = table_.far_cells.size();
    has_value_ = false;
    has_cells_ = false;
    pos = rows_.read_cells(xml, pos, row, *this);
    const bool has_cells = has_cells_;
    if (header) {
        if (!has_cells) return pos;
        header_row_ = row;
        auto& columns = table_.columns;
        while (!columns.empty() && columns.back().empty()) columns.pop_back();
        width_ = columns.size();
        // Records keep a cell for each of the first few columns up to the last one named there.
        kept_ = std::min(width_, SheetTable::kept_in_record);
        while (kept_ > 0 && columns[kept_ - 1].empty()) --kept_;
        record_.reserve(kept_);
    } else if (has_value_) {
        record_.resize(kept_);  // missing cells after the last value
        table_.records.push_back(std::move(record_));
        record_.clear();
        record_.reserve(kept_);
        count_cells(kept_ + 2 * (table_.far_cells.size() - far_before));
    }
    return pos;
}

void TableReader::widen_to(std::size_t width) {
    // Values right of the last header name still belong to the records (a rewrite of the sheet
    // must not lose them): such columns get an empty name.
    if (width <= width_) return;
    width_ = width;
    table_.columns.resize(width_);
}

void TableReader::keep(std::size_t kept) {
    std::size_t added = 0;
    for (auto& held : table_.records) {
        held.resize(kept);
        added += kept - kept_;
    }
    kept_ = kept;
    record_.reserve(kept_);
    count_cells(added);
}

void TableReader::count_cells(std::size_t cells) {
    cells_ += cells;
    if (cells_ > max_table_cells)
        throw SheetDataError("sayfa okunabilecek en çok " + std::to_string(max_table_cells) +
                             " hücreden fazlasını tutuyor");
}

std::string_view RowReader::decoded(std::string_view raw, const char* limit, bool& special) {
    if (!has_special(raw.data(), raw.data() + raw.size(), limit)) return raw;
    special = true;
    if (raw.find_first_of("&\r") == npos) return raw;
    scratch_.clear();
    append_decoded(scratch_, raw);
    return scratch_;
}

// Most cells are <v>text</v></c> or <is><t>text</t></is></c> (the t perhaps with xml:space);
// those are read in place. Anything else takes the general cell reader.
std::size_t RowReader::read_value(std::string_view xml, std::size_t pos, CellText& cell,
                                  bool& special) {
    std::size_t text_begin = npos;
    const std::string* close = nullptr;
    if (holds_at(xml, pos, names_.value_open)) {
        text_begin = pos + names_.value_open.size();
        close = &names_.value_close;
    } else if (holds_at(xml, pos, names_.inline_open)) {
        text_begin = pos + names_.inline_open.size();
        close = &names_.inline_close;
    } else if (const std::size_t t = names_.inline_open.size() - 1;
               xml.size() - pos > t &&
               holds_at(xml, pos, std::string_view(names_.inline_open).substr(0, t)) &&
               is_xml_space(xml[pos + t])) {
        bool empty = false;
        const std::size_t after =
            read_start_tag(xml, pos + t, empty, [](std::string_view, std::string_view) {});
        if (!empty) {
            text_begin = after;
            close = &names_.inline_close;
        }
    }
    if (close != nullptr) {
        // Text with nothing to decode ends at the first of these; the rest is looked at again.
        const char* const stop = find_text_stop(xml.data() + text_begin, xml.data() + xml.size());
        if (const auto at = static_cast<std::size_t>(stop - xml.data());
            at < xml.size() && *stop == '<' && holds_at(xml, at, *close)) {
            cell.text = xml.substr(text_begin, at - text_begin);
            cell.has_value = true;
            return at + close->size();
        }
        const std::size_t lt = find_char(xml, text_begin, '<');
        if (lt != npos && holds_at(xml, lt, *close)) {
            try {
                cell.text = decoded(xml.substr(text_begin, lt - text_begin),
                                    xml.data() + xml.size(), special);
            } catch (const XmlSyntaxError& e) {  // its place in the text, not in the value
                throw XmlSyntaxError(e.what(), text_begin + e.offset);
            }
            cell.has_value = true;
            return lt + close->size();
        }
    }
    spare_.text.clear();
    spare_.has_value = false;
    spare_.has_formula = false;
    pos = read_cell_body(xml, pos, names_, spare_);
    cell.has_value = spare_.has_value;
    cell.text = spare_.text;
    special = true;  // the general path has decoded it already; only _xHHHH_ may be left
    return pos;
}

}  // namespace orvelin::store::xlsx
