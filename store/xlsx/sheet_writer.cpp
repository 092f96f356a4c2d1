/*
 * Turns cell values and whole tables into worksheet XML text. cell_form settles what a value
 * becomes, append_cell_xml writes that as markup, and plain_sheet_xml runs it over the column
 * names and records before putting the head and tail around the rows. Formats are looked up or
 * added in the StyleSheet while cells are written, so the style sheet has to be serialized after
 * the last cell.
 */
#include "store/xlsx/sheet_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/utf8.h"
#include "store/store_error.h"
#include "store/xlsx/cell_ref.h"
#include "store/xlsx/excel_date.h"
#include "store/xlsx/ooxml_text.h"
#include "store/xlsx/styles.h"

namespace orvelin::store::xlsx {
namespace {

// Without a precision, to_chars gives the shortest digits that read back as the same double,
// whatever the locale: 0.1 stays 0.1 and 100000 becomes 1e+05. That takes at most 24 characters,
// so the buffer is large enough.
void append_number(std::string& out, double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Leaves the element open: the caller adds the content and the end tag. Style 0 is the default and
// is not written; a null type leaves the cell a number.
void open_cell(std::string& out, const std::string& prefix, int row, int column, int style,
               const char* type) {
    out += "<";
    out += prefix;
    out += "c r=\"";
    out += column_letters(column);
    out += std::to_string(row);
    out += '"';
    if (style != 0) out += " s=\"" + std::to_string(style) + "\"";
    if (type != nullptr) out += std::string(" t=\"") + type + "\"";
    out += '>';
}

}  // namespace

void check_cell_length(const Cell& value, std::string_view sheet, const std::string& file) {
    const auto* text = std::get_if<std::string>(&value);
    // A text never has more UTF-16 units than UTF-8 bytes, so one whose byte count fits needs no
    // counting.
    if (text == nullptr || text->size() <= max_cell_characters) return;
    const std::size_t units = utf8::utf16_units(*text);
    if (units <= max_cell_characters) return;
    throw StoreError("'" + std::string(sheet) + "' sayfasına yazılacak bir metin çok uzun (" +
                     std::to_string(units) + " karakter; bir hücre en çok " +
                     std::to_string(max_cell_characters) + " karakter alır): " + file);
}

CellForm cell_form(const Cell& value, int style, StyleSheet& styles, bool date1904) {
    CellForm form;
    form.style = style;
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->empty()) return form;
        form.kind = CellForm::Kind::text;
        if ((*text)[0] == '=') form.style = styles.quote_prefix(style);
        // Not yet escaped for XML: append_cell_xml does that when it writes the text.
        form.content = escape_ooxml_text(*text);
        form.preserve = needs_space_preserve(form.content);
    } else if (const auto* number = std::get_if<double>(&value)) {
        if (!std::isfinite(*number)) return form;
        form.kind = CellForm::Kind::number;
        append_number(form.content, *number);
    } else if (const auto* when = std::get_if<DateTime>(&value)) {
        // The serial is an ordinary number; only the style makes it show as a date. date1904 must
        // match the workbook, or the date is off by 1462 days.
        form.kind = CellForm::Kind::number;
        form.style = styles.with_date_time_format(style);
        append_number(form.content, serial_from_date(*when, date1904));
    }
    return form;
}

void append_cell_xml(std::string& out, int row, int column, const Cell& value, int style,
                     StyleSheet& styles, bool date1904, const std::string& prefix) {
    const CellForm form = cell_form(value, style, styles, date1904);
    // plain_sheet_xml relies on nothing at all being appended here to notice records without
    // values.
    if (form.kind == CellForm::Kind::none) return;
    if (form.kind == CellForm::Kind::text) {
        open_cell(out, prefix, row, column, form.style, "inlineStr");
        out += "<" + prefix + "is><" + prefix + "t";
        out += form.preserve ? " xml:space=\"preserve\">" : ">";
        append_xml_escaped(out, form.content);
        out += "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
    } else {
        open_cell(out, prefix, row, column, form.style, nullptr);
        out += "<" + prefix + "v>" + form.content + "</" + prefix + "v></" + prefix + "c>";
    }
}

namespace {

// What the rows of a table take as text, a little more rather than less: the values, and the
// markup of each cell and row around them.
std::size_t expected_rows_size(const SheetTable& table) {
    // A record holding "ab" and 5 counts 32 + 50 + 48 = 130 bytes. Escaping can lengthen a text,
    // so this is an estimate and not a bound.
    std::size_t size = 256;
    for (const auto& record : table.records) {
        size += 32;
        for (const Cell& value : record) {
            size += 48;
            if (const auto* text = std::get_if<std::string>(&value)) size += text->size();
        }
    }
    return size + table.far_cells.size() * 64;
}

}  // namespace

std::string sheet_views_xml(bool selected) {
    std::string xml = "<sheetViews><sheetView ";
    if (selected) xml += "tabSelected=\"1\" ";
    xml += "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    return xml;
}

std::string sheet_protection_xml(std::string_view password_hash) {
    std::string xml = "<sheetProtection ";
    if (!password_hash.empty()) {
        xml += "password=\"";
        xml += password_hash;
        xml += "\" ";
    }
    xml += "sheet=\"1\"";
    for (const auto& [name, value] : sheet_protection_locks) {
        xml += ' ';
        xml += name;
        xml += "=\"";
        xml += value;
        xml += '"';
    }
    xml += "/>";
    return xml;
}

PartBytes plain_sheet_xml(const SheetTable& table, StyleSheet& styles, bool date1904, bool selected,
                          PartBytes buffer) {
    const int width = static_cast<int>(table.columns.size());
    const int header_style = styles.table_header();
    // The rows are most of the sheet: each is written into a small text and appended straight
    // to the buffer of the sheet, after room for the head that comes first but is known last.
    constexpr std::size_t head_room = 512;
    const std::size_t expected = head_room + expected_rows_size(table);
    PartBytes xml = std::move(buffer);
    // The old buffer is reused from three quarters of the estimate on: for 4000 expected bytes, a
    // capacity of 3000 will do. The first head_room bytes stay unset until the head replaces them.
    if (xml.capacity() >= expected / 4 * 3)  // it grows if need be
        xml.resize_for_overwrite(head_room);
    else
        xml = PartBytes::for_overwrite(head_room, expected + PartBytes::room_for(expected));
    std::string rows;  // one row at a time
    int last_row = 0;
    int last_column = width;
    if (width > 0) {
        rows += "<row r=\"1\">";
        for (int c = 0; c < width; ++c) {
            const Cell name = table.columns[c];
            // append_cell_xml writes nothing for an empty text, so an unnamed column gets its
            // styled header cell here.
            if (table.columns[c].empty()) {
                rows += "<c r=\"" + cell_ref(1, c + 1) + "\" s=\"" + std::to_string(header_style) +
                        "\"/>";
            } else {
                append_cell_xml(rows, 1, c + 1, name, header_style, styles, date1904);
            }
        }
        rows += "</row>";
        xml.append(rows);
        last_row = 1;
    }
    // One cursor serves all records and only moves forward, so far_cells must be sorted by record
    // and then by column.
    auto far = table.far_cells.begin();
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        // The row number comes from the record's index, so a record without values leaves a gap
        // and later ones keep their place.
        const int row = static_cast<int>(i) + 2;
        if (row > max_rows) break;
        rows = "<row r=\"";
        rows += std::to_string(row);
        rows += "\">";
        const std::size_t open = rows.size();
        const auto& record = table.records[i];
        for (int c = 0; c < width && static_cast<std::size_t>(c) < record.size(); ++c)
            append_cell_xml(rows, row, c + 1, record[c], 0, styles, date1904);
        // Values kept aside follow, in column order.
        for (; far != table.far_cells.end() && far->record <= i; ++far) {
            // Passes over values of earlier records, columns that lie within the record itself and
            // columns past the sheet's limit. With a record of three cells, a value at column 4
            // (from 0) is written to column E.
            if (far->record < i || far->column < record.size() ||
                far->column >= static_cast<std::size_t>(max_columns))
                continue;
            const int column = static_cast<int>(far->column) + 1;
            append_cell_xml(rows, row, column, far->value, 0, styles, date1904);
            last_column = std::max(last_column, column);
        }
        if (rows.size() == open) continue;  // a record without values: no row element needed
        rows += "</row>";
        xml.append(rows);
        last_row = row;
    }
    const std::size_t rows_size = xml.size() - head_room;
    std::string head(worksheet_head);
    head += "<dimension ref=\"";
    // Known only now, which is why the head is built last: three columns and two records with
    // values give A1:C3.
    head +=
        last_row == 0 ? std::string("A1") : "A1:" + cell_ref(last_row, std::max(last_column, 1));
    head += "\"/>";
    head += sheet_views_xml(selected);
    head += rows_size == 0 ? "<sheetData/>" : "<sheetData>";
    std::string tail = rows_size == 0 ? std::string() : std::string("</sheetData>");
    tail += worksheet_tail;
    // The kept piece is the rows, which start at head_room; the reserved bytes before them are
    // dropped in favour of the real head.
    rebuild_in_place(
        xml, {TextPiece::from(head), TextPiece::kept(head_room, rows_size), TextPiece::from(tail)});
    return xml;
}

}  // namespace orvelin::store::xlsx
