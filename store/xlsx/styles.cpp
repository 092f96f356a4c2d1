/*
 * Holds the style sheet as an XML tree, tells which cell formats show dates and derives new
 * formats from existing ones. A derived format starts as a copy at the end of cellXfs, is changed
 * there, and then goes through intern, which keeps it or drops it for an equal one; refresh_dates
 * follows. The number returned is the position in cellXfs that a cell's s attribute refers to, so
 * entries already there must never be moved or removed.
 */
#include "store/xlsx/styles.h"

#include <charconv>
#include <map>

#include "store/xlsx/excel_date.h"

namespace orvelin::store::xlsx {
namespace {

// The order the schema demands of the root's children; container uses it to place a missing one.
const std::vector<std::string_view> style_order = {
    "numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
    "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};

constexpr const char* date_time_code = "yyyy-mm-dd hh:mm:ss";

// Counts elements only, since comments or text between them must not shift the positions that
// cells refer to.
int element_count(pugi::xml_node container) {
    int n = 0;
    for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++n;
    return n;
}

// Counts from 0; a negative index or one past the end gives a null node, which clone_xf tests for.
pugi::xml_node nth_element(pugi::xml_node container, int index) {
    int n = 0;
    for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (n++ == index) return c;
    }
    return {};
}

void set_count(pugi::xml_node container) {
    pugi::xml_attribute count = container.attribute("count");
    if (!count) count = container.append_attribute("count");
    count.set_value(element_count(container));
}

void set_attr(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value);
}

}  // namespace

// The counts and ids are written by hand and must agree with the entries: the header format's
// fontId 1 and fillId 2 exist only because the same flag adds a second font and a third fill.
std::string minimal_style_sheet_xml(bool header_format) {
    const bool h = header_format;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    xml += h ? "<fonts count=\"2\">" : "<fonts count=\"1\">";
    xml += "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
    if (h) xml += "<font><b/><color rgb=\"FFFFFFFF\"/></font>";
    xml += h ? "</fonts><fills count=\"3\">" : "</fonts><fills count=\"2\">";
    xml +=
        "<fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>";
    if (h)
        xml +=
            "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF4F81BD\"/>"
            "<bgColor indexed=\"64\"/></patternFill></fill>";
    xml +=
        "</fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
        "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>";
    xml += h ? "<cellXfs count=\"2\">" : "<cellXfs count=\"1\">";
    xml += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    if (h)
        xml +=
            "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
            "applyFont=\"1\" applyFill=\"1\" applyAlignment=\"1\"><alignment "
            "horizontal=\"center\"/></xf>";
    xml +=
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles>";
    if (h) xml += "<dxfs count=\"0\"/><tableStyles count=\"0\"/>";
    xml += "</styleSheet>";
    return xml;
}

StyleSheet::StyleSheet(std::string_view xml, const std::string& part, const std::string& file) {
    // Declared out here because xml becomes a view of it, which must stay valid until parse_part
    // has run.
    std::string minimal;
    if (xml.empty()) {
        existed_ = false;
        minimal = minimal_style_sheet_xml(false);
        xml = minimal;
    }
    parse_part(doc_, xml, part, file);
    // Must come before refresh_dates, which builds its element names from the root's prefix.
    names_ = Names(doc_.document_element());
    refresh_dates();
}

// Rebuilds date_xfs_ so that it runs parallel to cellXfs, one flag for each format. It has to run
// after every addition, because is_date answers false for a position past the end of the vector.
void StyleSheet::refresh_dates() {
    const pugi::xml_node root = doc_.document_element();
    std::map<int, bool> custom;
    const std::string fmt_name = names_("numFmt");
    for (pugi::xml_node f : root.child(names_("numFmts").c_str()).children(fmt_name.c_str()))
        custom[f.attribute("numFmtId").as_int(-1)] =
            is_date_format_code(f.attribute("formatCode").value());
    date_xfs_.clear();
    for (pugi::xml_node xf : root.child(names_("cellXfs").c_str()).children()) {
        if (xf.type() != pugi::node_element) continue;
        const int id = xf.attribute("numFmtId").as_int(0);
        const auto it = custom.find(id);
        // A format code defined in the file wins over the built-in meaning of the same id.
        date_xfs_.push_back(it != custom.end() ? it->second : is_builtin_date_format(id));
    }
}

pugi::xml_node StyleSheet::container(std::string_view local) {
    pugi::xml_node root = doc_.document_element();
    pugi::xml_node c = root.child(names_(local).c_str());
    if (!c) c = insert_in_order(root, names_, local, style_order);
    return c;
}

// The candidate must already be the last child of parent. Equality is judged on the serialized
// text, so the same attributes in another order count as different. With three entries and the
// candidate as the fourth, a match with the second removes the candidate and returns 1, leaving
// modified_ alone; no match returns 3. After a removal the caller's handle is no longer valid.
int StyleSheet::intern(pugi::xml_node parent, pugi::xml_node candidate) {
    const std::string wanted = xlsx::serialize(candidate);
    int index = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (c != candidate && xlsx::serialize(c) == wanted) {
            parent.remove_child(candidate);
            return index;
        }
        ++index;
    }
    set_count(parent);
    modified_ = true;
    return element_count(parent) - 1;
}

int StyleSheet::clone_xf(int xf, pugi::xml_node& copy) {
    pugi::xml_node xfs = container("cellXfs");
    // Cells without a style refer to format 0, so an empty list first gets a plain one there.
    if (element_count(xfs) == 0) {
        pugi::xml_node base = xfs.append_child(names_("xf").c_str());
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
            base.append_attribute(a).set_value(0);
        set_count(xfs);
        modified_ = true;
    }
    pugi::xml_node source = nth_element(xfs, xf);
    // An unknown format number falls back to format 0. The copy goes to the end, where intern
    // expects it.
    if (!source) source = nth_element(xfs, 0);
    copy = xfs.append_copy(source);
    return 0;
}

int StyleSheet::quote_prefix(int xf) {
    pugi::xml_node copy;
    clone_xf(xf, copy);
    set_attr(copy, "quotePrefix", "1");
    const int index = intern(container("cellXfs"), copy);
    refresh_dates();
    return index;
}

int StyleSheet::date_time_format_id() {
    pugi::xml_node fmts = container("numFmts");
    // Ids up to 163 are reserved for built-in formats, so the first custom one is 164. If the file
    // already uses 164 and 170 for other codes, the new id is 171.
    int highest = 163;
    const std::string fmt_name = names_("numFmt");
    for (pugi::xml_node f : fmts.children(fmt_name.c_str())) {
        if (std::string_view(f.attribute("formatCode").value()) == date_time_code)
            return f.attribute("numFmtId").as_int();
        highest = std::max(highest, f.attribute("numFmtId").as_int());
    }
    pugi::xml_node f = fmts.append_child(names_("numFmt").c_str());
    f.append_attribute("numFmtId").set_value(highest + 1);
    f.append_attribute("formatCode").set_value(date_time_code);
    set_count(fmts);
    modified_ = true;
    return highest + 1;
}

int StyleSheet::with_date_time_format(int xf) {
    // Only the number format changes; font, fill and borders stay those of xf. Applied to its own
    // result, this returns the same format again.
    const int id = date_time_format_id();
    pugi::xml_node copy;
    clone_xf(xf, copy);
    set_attr(copy, "numFmtId", std::to_string(id).c_str());
    set_attr(copy, "applyNumberFormat", "1");
    const int index = intern(container("cellXfs"), copy);
    refresh_dates();
    return index;
}

int StyleSheet::with_protection(int xf, bool locked, bool hidden) {
    pugi::xml_node copy;
    clone_xf(xf, copy);
    set_attr(copy, "applyProtection", "1");
    // The old element goes first so that only one remains. The schema wants protection after
    // alignment and before extLst, hence the insertion in front of the latter.
    copy.remove_child(names_("protection").c_str());
    pugi::xml_node ext = copy.child(names_("extLst").c_str());
    pugi::xml_node p = ext ? copy.insert_child_before(names_("protection").c_str(), ext)
                           : copy.append_child(names_("protection").c_str());
    p.append_attribute("locked").set_value(locked ? "1" : "0");
    p.append_attribute("hidden").set_value(hidden ? "1" : "0");
    const int index = intern(container("cellXfs"), copy);
    refresh_dates();
    return index;
}

// The font and border are interned first because the format refers to them by position. A second
// call builds the same three entries, finds them equal and returns the same number.
int StyleSheet::table_header() {
    pugi::xml_node fonts = container("fonts");
    pugi::xml_node font = fonts.append_child(names_("font").c_str());
    font.append_child(names_("b").c_str());
    const int font_id = intern(fonts, font);

    pugi::xml_node borders = container("borders");
    pugi::xml_node border = borders.append_child(names_("border").c_str());
    for (const char* side : {"left", "right", "top", "bottom"})
        border.append_child(names_(side).c_str()).append_attribute("style").set_value("thin");
    border.append_child(names_("diagonal").c_str());
    const int border_id = intern(borders, border);

    pugi::xml_node xfs = container("cellXfs");
    pugi::xml_node xf = xfs.append_child(names_("xf").c_str());
    xf.append_attribute("numFmtId").set_value(0);
    xf.append_attribute("fontId").set_value(font_id);
    xf.append_attribute("fillId").set_value(0);
    xf.append_attribute("borderId").set_value(border_id);
    xf.append_attribute("xfId").set_value(0);
    xf.append_attribute("applyFont").set_value(1);
    xf.append_attribute("applyBorder").set_value(1);
    xf.append_attribute("applyAlignment").set_value(1);
    pugi::xml_node align = xf.append_child(names_("alignment").c_str());
    align.append_attribute("horizontal").set_value("center");
    align.append_attribute("vertical").set_value("top");
    const int index = intern(xfs, xf);
    refresh_dates();
    return index;
}

// The qualified name is needed: inside the class, a bare serialize would find this member and not
// the free function.
std::string StyleSheet::serialize() const { return xlsx::serialize(doc_); }

}  // namespace orvelin::store::xlsx
