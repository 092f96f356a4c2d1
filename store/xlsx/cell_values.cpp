/*
 * Turns the raw type, style and text of a cell into a value, and reads the part that cells of type
 * "s" point into. parse_shared_strings walks the XML forward once and keeps one entry per item,
 * because cells refer to items by position; an overlong item becomes a marked empty entry that
 * fails only when cell_value meets a cell using it. cell_value checks the length first, then
 * branches on the type, and asks the context's loaders for strings or styles only where a cell
 * needs them. A malformed part ends as StoreError, a bad cell as SheetDataError naming the cell.
 */
#include "store/xlsx/cell_values.h"

#include <charconv>
#include <cmath>

#include "store/store_error.h"
#include "store/xlsx/cell_ref.h"
#include "store/xlsx/excel_date.h"
#include "store/xlsx/ooxml_text.h"
#include "store/xlsx/read_limits.h"
#include "store/xlsx/styles.h"
#include "store/xlsx/xml_scan.h"

namespace orvelin::store::xlsx {

namespace {

// True when a stored text is longer than a cell holds. Short texts are passed by their size
// alone, and a long one is counted only up to the bound.
bool too_long(std::string_view stored) {
    // UTF-8 takes at least one byte for each UTF-16 unit, and an escape takes seven bytes for one
    // unit, so a byte size within the bound settles the question without counting.
    return stored.size() > max_cell_characters &&
           stored_text_units(stored, max_cell_characters) > max_cell_characters;
}

std::string too_long_text(int row, int column) {
    return cell_ref(row, column) + " hücresindeki değer çok uzun (bir hücre en çok " +
           std::to_string(max_cell_characters) + " karakter alır)";
}

}  // namespace

void TextBudget::spend(std::size_t bytes) {
    // Added before the test, so a total exactly at the bound still passes and, once past it, later
    // calls throw as well.
    used_ += bytes;
    if (used_ > max_read_text_bytes)
        throw SheetDataError("sayfadaki metinler okunabilecek en çok " +
                             std::to_string(max_read_text_bytes >> 20) + " MB'ı aşıyor");
}

void check_cell_text(std::string_view stored, int row, int column) {
    if (too_long(stored)) throw SheetDataError(too_long_text(row, column));
}

SharedStrings parse_shared_strings(std::string_view xml, const std::string& part,
                                   const std::string& file) {
    const auto fail = [&](const std::string& what) {
        return StoreError("Dosyadaki '" + part + "' bölümü okunamadı (" + what + "): " + file);
    };
    SharedStrings strings;
    try {
        // The root's children in one forward pass; an item reads like an inline string.
        const CellNames names(worksheet_prefix(xml));
        // Swaps the last letter of the text element's name for "si" and so keeps the namespace
        // prefix: "x:t" gives "x:si", "t" gives "si".
        const std::string si = names.t.substr(0, names.t.size() - 1) + "si";
        const std::string plain_open = "<" + names.t + ">";
        const std::string plain_close = "</" + names.t + "></" + si + ">";
        constexpr auto npos = std::string_view::npos;
        std::size_t pos = 0;
        XmlTag tag;
        bool in_root = false;
        std::string text;
        while (next_tag(xml, pos, tag)) {
            if (tag.kind == XmlTag::Kind::cdata || tag.kind == XmlTag::Kind::other) continue;
            if (!in_root) {
                if (tag.kind == XmlTag::Kind::empty) return strings;  // no strings at all
                if (tag.kind != XmlTag::Kind::start) throw XmlSyntaxError("kök öğe yok", 0);
                in_root = true;
                continue;
            }
            // Each child is consumed whole further down, so an end tag that shows up here is taken
            // as the root's own.
            if (tag.kind == XmlTag::Kind::end) {
                if (next_tag(xml, pos, tag) &&
                    (tag.kind != XmlTag::Kind::other && tag.kind != XmlTag::Kind::cdata))
                    throw XmlSyntaxError("ikinci kök öğe", tag.begin);
                return strings;
            }
            // Other children are skipped with all they contain, so that nothing nested in them is
            // taken for an item; an empty element has no content to skip.
            if (tag.name != si) {
                if (tag.kind == XmlTag::Kind::start) skip_element(xml, pos, tag.name);
                continue;
            }
            // Tested before adding, so exactly max_shared_strings items are accepted and the next
            // one is refused.
            if (strings.size() == max_shared_strings)
                throw fail("en çok " + std::to_string(max_shared_strings) +
                           " paylaşılan metin okunabilir");
            // An empty item leaves this blank and is still pushed below; dropping it would shift
            // the index of every later string.
            text.clear();
            if (tag.kind == XmlTag::Kind::start) {
                // Most items are <si><t>text</t></si> with nothing to decode: taken in place.
                const std::size_t lt = xml.find('<', pos + names.t.size() + 2);
                // An ampersand, carriage return or underscore may need decoding, and a text
                // element with attributes does not match plain_open; such items take the slow way.
                // For <t>Ada</t></si> at pos 0, lt is 6, the item is bytes 3 to 5 and pos moves on
                // to 15.
                if (xml.compare(pos, plain_open.size(), plain_open) == 0 && lt != npos &&
                    xml.compare(lt, plain_close.size(), plain_close) == 0 &&
                    xml.substr(pos, lt - pos).find_first_of("&\r_") == npos) {
                    const std::string_view item =
                        xml.substr(pos + plain_open.size(), lt - pos - plain_open.size());
                    if (too_long(item))
                        strings.push_too_long();
                    else
                        strings.push_back(item);
                    pos = lt + plain_close.size();
                    continue;
                }
                read_inline_string(xml, pos, names, text);
            }
            // Measured while still escaped, since stored_text_units counts an escape as one unit;
            // unescaping comes only after the text has passed.
            if (too_long(text)) {
                strings.push_too_long();
            } else if (text.find("_x") == std::string::npos) {
                strings.push_back(text);
            } else {
                strings.push_back(unescape_ooxml_text(text));
            }
        }
        // Reached when the tags run out before the root closes, or when there was no tag at all.
        throw XmlSyntaxError("kapanmamış öğe", xml.size());
    } catch (const XmlSyntaxError& e) {
        throw fail(xml_error_text(e));
    }
}

Cell cell_value(const CellText& cell, int row, int column, const CellContext& context) {
    if (!cell.has_value) return Missing{};
    const std::string_view type = cell.type;
    const std::string_view text = cell.text;
    // For type "s" this text is only the index; the string it names was measured during parsing
    // and is checked by too_long below.
    check_cell_text(text, row, column);
    if (type == "s") {
        // A loaded pointer is not written back to the context here, so the loader is called again
        // for the next such cell unless the context's owner has filled the pointer in.
        const SharedStrings* strings = context.shared_strings;
        if (strings == nullptr && context.load_shared_strings)
            strings = context.load_shared_strings();
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        const std::size_t count = strings != nullptr ? strings->size() : 0;
        // The whole text must be digits of a valid index: with 3 strings "2" passes, while "3",
        // "2a", "-1" and an empty text are refused. Missing strings count as 0, so this test also
        // keeps the null pointer from being used below.
        if (ec != std::errc() || end != text.data() + text.size() || index >= count)
            throw SheetDataError(cell_ref(row, column) +
                                 " hücresi olmayan bir paylaşılan metne başvuruyor (" +
                                 std::string(text) + ")");
        if (strings->too_long(index)) throw SheetDataError(too_long_text(row, column));
        return std::string((*strings)[index]);
    }
    if (type == "inlineStr" || type == "str") return unescape_ooxml_text(text);
    if (type == "e") return std::string(text);
    if (type == "d") {
        if (const auto t = parse_iso_date_time(text)) return *t;
        // Text that does not parse as a date is kept as text instead of failing the read.
        return std::string(text);
    }
    // Stands after the text types on purpose: an empty string stays an empty string there, while
    // an empty number or boolean is a missing value.
    if (text.empty()) return Missing{};
    if (type == "b") return text == "1" || text == "true" ? 1.0 : 0.0;
    double number = 0;
    // from_chars does not skip blanks, so surrounding spaces are trimmed by hand.
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    const auto [end, ec] = std::from_chars(first, last, number);
    // from_chars also accepts "inf" and "nan", hence the isfinite test.
    if (ec != std::errc() || end != last || !std::isfinite(number))
        throw SheetDataError(cell_ref(row, column) + " hücresinde sayı olmayan bir değer var");
    const StyleSheet* styles = context.styles;
    if (styles == nullptr && context.load_styles) styles = context.load_styles();
    if (styles != nullptr && styles->is_date(cell.style)) {
        // A number outside the date range, such as -1, stays a plain number even in a date style.
        if (const auto t = date_from_serial(number, context.date1904)) return *t;
    }
    return number;
}

}  // namespace orvelin::store::xlsx
