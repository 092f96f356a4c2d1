/*
 * Loads an xlsx package, lets callers edit its sheets and builds the changed package for saving.
 * Loading parses the workbook, its relationships and the content types into trees, while a sheet
 * stays a slot without a model until it is opened or replaced. Edits go to the models and trees,
 * and the changed flags tell package_bytes which trees to write out. Workbook and Sheet forward to
 * their Impl; a Sheet is made from a pointer to the model its slot owns, so it must not be used
 * once that sheet is replaced or the workbook is gone.
 */
#include "store/workbook.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "common/utf8.h"
#include "store/xlsx/atomic_file.h"
#include "store/xlsx/cell_values.h"
#include "store/xlsx/sheet_writer.h"
#include "store/xlsx/workbook_index.h"
#include "store/xlsx/workbook_parts.h"

namespace orvelin::store {
namespace {

// The order in which the children of the workbook element must stand. replace_sheet passes it to
// insert_in_order when a workbook has no sheets element yet.
const std::vector<std::string_view> workbook_order = {"fileVersion",    "fileSharing",
                                                      "workbookPr",     "workbookProtection",
                                                      "bookViews",      "sheets",
                                                      "functionGroups", "externalReferences",
                                                      "definedNames",   "calcPr",
                                                      "oleSize",        "customWorkbookViews",
                                                      "pivotCaches",    "smartTagPr",
                                                      "smartTagTypes",  "webPublishing",
                                                      "fileRecoveryPr", "webPublishObjects",
                                                      "extLst"};

// Applied to new sheets; a sheet already in the file may be replaced under whatever name it has.
// The limit counts code points, not bytes, so 31 letters "ç" pass although they take 62 bytes. The
// test for an empty name comes first because front() and back() need a character.
void check_sheet_name(std::string_view name, const std::string& file) {
    if (name.empty() || utf8::code_points(name) > 31 ||
        name.find_first_of("\\*?:/[]") != std::string_view::npos || name.front() == '\'' ||
        name.back() == '\'')
        throw StoreError("Geçersiz sayfa adı '" + std::string(name) + "': " + file);
}

// The first worksheet part name "xl/worksheets/sheetN.xml" from `n` on that the package lacks.
std::string free_sheet_part(const xlsx::ZipPackage& package, int n) {
    while (package.contains("xl/worksheets/sheet" + std::to_string(n) + ".xml")) ++n;
    // With n at 4 and sheet4.xml and sheet5.xml in the package, this gives sheet6.xml.
    return "xl/worksheets/sheet" + std::to_string(n) + ".xml";
}

}  // namespace

Workbook::Impl::Impl(const std::filesystem::path& path)
    : package_(xlsx::ZipPackage::open(path)), file_(path.string()) {
    using namespace xlsx;
    package_.read_all();  // every entry checked before anything is changed
    // Fills workbook_ and rels_ besides the index, so it has to run before names_ and date1904_
    // are read from the workbook tree.
    const WorkbookIndex index = index_workbook(package_, workbook_, rels_, file_);
    workbook_part_ = index.workbook_part;
    names_ = Names(workbook_.document_element());
    date1904_ = workbook_uses_1904(workbook_);

    const auto types = package_.find_name("[Content_Types].xml");
    if (!types) throw StoreError("Dosyada içerik türleri bölümü yok (bozuk dosya): " + file_);
    // Keeps the name as the package spells it, so that a later update replaces this entry instead
    // of adding a second one.
    types_part_ = *types;
    parse_part(types_, package_.data(types_part_), types_part_, file_);

    workbook_rels_part_ = index.rels_part;
    const std::vector<Relationship>& rels = index.rels;
    // add_relationship needs a root element to append to, so a workbook without relationships gets
    // an empty document. The flag makes the next save write it.
    if (!index.has_rels) {
        const std::string empty =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
        parse_part(rels_, empty, workbook_rels_part_, file_);
        rels_changed_ = true;
    }
    // The slots keep the workbook's sheet order, and other methods use a slot's position as the
    // sheet's index. The part may be empty here; that is reported when the sheet is opened, not on
    // load.
    for (const SheetRef& ref : index.sheets) {
        SheetSlot slot;
        slot.name = ref.name;
        slot.part = ref.part;
        sheets.push_back(std::move(slot));
    }
    // A styles relationship whose target is not in the package leaves styles_part_ empty, the same
    // as having no relationship. The style sheet then starts from empty text, and package_bytes
    // gives it a part once a format has been added.
    if (const auto styles = find_relationship(rels, "styles")) {
        if (const auto name = package_.find_name(styles->part)) styles_part_ = *name;
    }
    styles_ = std::make_unique<StyleSheet>(
        styles_part_.empty() ? std::string_view() : std::string_view(package_.data(styles_part_)),
        styles_part_, file_);
    if (const auto strings = find_relationship(rels, "sharedStrings")) {
        if (const auto name = package_.find_name(strings->part)) strings_part_ = *name;
    }
}

// Parses the strings on first use and keeps them for later calls. The optional tells "not parsed
// yet" from "parsed and empty", so a workbook without a strings part is not looked at again.
// package_bytes writes no update for this part.
const xlsx::SharedStrings& Workbook::Impl::shared_strings() {
    if (!strings_) {
        strings_ = strings_part_.empty() ? xlsx::SharedStrings{}
                                         : xlsx::parse_shared_strings(package_.data(strings_part_),
                                                                      strings_part_, file_);
    }
    return *strings_;
}

// Compares names byte for byte, so case matters. With two equal names the first one wins, and -1
// means there is none.
int Workbook::Impl::sheet_index(std::string_view name) const {
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name == name) return static_cast<int>(i);
    return -1;
}

// Builds the model on first use and returns the same one afterwards, so edits made through one
// Sheet are seen through another of the same name. The index must be valid; it is not checked
// here.
Sheet::Impl& Workbook::Impl::open_sheet(int index) {
    SheetSlot& slot = sheets[index];
    if (!slot.model) {
        const auto part = slot.part.empty() ? std::nullopt : package_.find_name(slot.part);
        if (!part) throw StoreError("'" + slot.name + "' sayfasının bölümü dosyada yok: " + file_);
        slot.part = *part;
        // The model keeps working with this Impl for styles, strings and formula notices. That
        // holds when a Workbook is moved, because the move passes on the pointer and the Impl
        // stays where it is.
        slot.model = std::make_unique<Sheet::Impl>(slot.name, package_.take(slot.part), *this);
    }
    return *slot.model;
}

// A missing element or attribute yields a null handle in pugixml, and the default of 0 then means
// the first tab. With several workbookView elements the first one decides.
int Workbook::Impl::active_tab() const {
    const pugi::xml_node views = workbook_.document_element().child(names_("bookViews").c_str());
    return views.child(names_("workbookView").c_str()).attribute("activeTab").as_int(0);
}

// Does nothing when the id is unknown. It returns right after the removal because r no longer
// stands for a node whose sibling could be read.
void Workbook::Impl::remove_relationship(const std::string& id) {
    for (pugi::xml_node r = rels_.document_element().first_child(); r; r = r.next_sibling()) {
        if (std::string_view(r.attribute("Id").value()) == id) {
            rels_.document_element().remove_child(r);
            rels_changed_ = true;
            return;
        }
    }
}

// Takes the lowest free number: with rId1 and rId3 in use the new id is rId2. The caller has to
// store the returned id where the part is referred to by it, as replace_sheet does for a sheet.
std::string Workbook::Impl::add_relationship(const std::string& type, const std::string& part) {
    int n = 1;
    auto taken = [&](const std::string& id) {
        for (pugi::xml_node r = rels_.document_element().first_child(); r; r = r.next_sibling())
            if (id == r.attribute("Id").value()) return true;
        return false;
    };
    while (taken("rId" + std::to_string(n))) ++n;
    const std::string id = "rId" + std::to_string(n);
    const xlsx::Names names(rels_.document_element());
    pugi::xml_node r = rels_.document_element().append_child(names("Relationship").c_str());
    r.append_attribute("Id").set_value(id.c_str());
    r.append_attribute("Type").set_value(type.c_str());
    // A relationship target is resolved against the part it belongs to, so the package path is
    // turned into one relative to the workbook part.
    r.append_attribute("Target").set_value(xlsx::relative_target(workbook_part_, part).c_str());
    rels_changed_ = true;
    return id;
}

// Content types name parts with a leading slash, so xl/styles.xml is looked up as /xl/styles.xml.
// The flag is raised only on a real change, which keeps an unchanged content types part from being
// rewritten.
void Workbook::Impl::set_override(const std::string& part, const std::string& content_type) {
    const std::string name = "/" + part;
    const xlsx::Names names(types_.document_element());
    const std::string override_name = names("Override");
    for (pugi::xml_node o : types_.document_element().children(override_name.c_str())) {
        if (name == o.attribute("PartName").value()) {
            if (content_type != o.attribute("ContentType").value()) {
                o.attribute("ContentType").set_value(content_type.c_str());
                types_changed_ = true;
            }
            return;
        }
    }
    pugi::xml_node o = types_.document_element().append_child(names("Override").c_str());
    o.append_attribute("PartName").set_value(name.c_str());
    o.append_attribute("ContentType").set_value(content_type.c_str());
    types_changed_ = true;
}

// A part without an entry of its own is no error. The loop ends with the removal, since going on
// would step from a removed node.
void Workbook::Impl::remove_override(const std::string& part) {
    const std::string name = "/" + part;
    const xlsx::Names names(types_.document_element());
    const std::string override_name = names("Override");
    for (pugi::xml_node o : types_.document_element().children(override_name.c_str())) {
        if (name == o.attribute("PartName").value()) {
            types_.document_element().remove_child(o);
            types_changed_ = true;
            return;
        }
    }
}

// A replaced sheet takes its drawing, comments, printer settings and the like with it, and
// through their own relationships their images and charts, unless another part still points
// to them; their content types go too, so that the package lists no part it lacks.
void Workbook::Impl::drop_relationships_of(const std::string& source_part) {
    // A part without relationships has nothing to follow; this is also where the recursion ends.
    const auto rels_name = package_.find_name(xlsx::rels_part_for(source_part));
    if (!rels_name) return;
    std::vector<xlsx::Relationship> targets;
    try {
        targets =
            xlsx::parse_relationships(package_.data(*rels_name), source_part, *rels_name, file_);
    } catch (const StoreError&) {
        // Damaged relationships point nowhere we can follow; only the part itself goes.
    }
    // The relationships part goes before its targets are looked at. Otherwise referenced_elsewhere
    // would find the source's own links and keep each target, and parts that point at each other
    // would recurse without end.
    package_.remove(*rels_name);
    remove_override(*rels_name);
    for (const xlsx::Relationship& r : targets) {
        if (r.part.empty()) continue;  // an external target
        const auto part = package_.find_name(r.part);
        // Skips a target that is already gone, for example one linked twice, and the source
        // itself, whose name the replaced sheet goes on using.
        if (!part || *part == source_part || referenced_elsewhere(*part)) continue;
        package_.remove(*part);
        remove_override(*part);
        // Follows the chain down: from a sheet to its drawing, and from the drawing to its images.
        drop_relationships_of(*part);
    }
}

bool Workbook::Impl::referenced_elsewhere(const std::string& part) const {
    auto points_to = [&](const std::vector<xlsx::Relationship>& rels) {
        for (const xlsx::Relationship& r : rels)
            if (package_.find_name(r.part) == part) return true;
        return false;
    };
    // The workbook's own links are read from the tree, which holds edits not yet saved; its part
    // in the package may be out of date and is skipped below.
    if (points_to(xlsx::relationships_of(rels_, workbook_part_))) return true;
    for (const std::string& name : package_.names()) {
        if (!name.ends_with(".rels") || name == workbook_rels_part_) continue;
        const std::size_t slash = name.rfind("_rels/");
        if (slash == std::string::npos) continue;
        // Cuts the folder _rels/ (6 characters) and the ending .rels (5) out of the name:
        // xl/worksheets/_rels/sheet1.xml.rels belongs to xl/worksheets/sheet1.xml. For _rels/.rels
        // the source is the empty string, the package itself.
        const std::string source =
            name.substr(0, slash) + name.substr(slash + 6, name.size() - slash - 6 - 5);
        try {
            if (points_to(xlsx::parse_relationships(package_.data(name), source, name, file_)))
                return true;
        } catch (const StoreError&) {
            return true;  // cannot tell: keep the part
        }
    }
    return false;
}

// The calculation chain lists formula cells; once one is gone it would point at nothing, and
// spreadsheet programs rebuild it when it is missing.
void Workbook::Impl::drop_calc_chain() {
    // The ids are collected first and removed after the loop, because remove_relationship would
    // delete the node the loop stands on.
    std::vector<std::string> ids;
    for (pugi::xml_node r = rels_.document_element().first_child(); r; r = r.next_sibling()) {
        const std::string_view type = r.attribute("Type").value();
        // Matching the end of the type accepts both the transitional and the strict form of the
        // relationship namespace.
        if (!type.ends_with("/calcChain")) continue;
        const std::string part =
            xlsx::resolve_target(workbook_part_, r.attribute("Target").value());
        if (const auto name = package_.find_name(part)) package_.remove(*name);
        remove_override(part);
        ids.push_back(r.attribute("Id").value());
    }
    for (const auto& id : ids) remove_relationship(id);
}

// Removes the names that are local to one sheet, such as its print area; localSheetId is the
// sheet's position counted from 0. Names without that attribute belong to the whole workbook and
// stay. The other sheets keep their positions in a replacement, so their ids need no change.
void Workbook::Impl::remove_sheet_names(int index) {
    pugi::xml_node defined = workbook_.document_element().child(names_("definedNames").c_str());
    for (pugi::xml_node n = defined.first_child(); n;) {
        // Read before the removal, after which n has no sibling to go on to.
        pugi::xml_node next = n.next_sibling();
        if (n.type() == pugi::node_element && n.attribute("localSheetId") &&
            n.attribute("localSheetId").as_int(-1) == index) {
            defined.remove_child(n);
            workbook_changed_ = true;
        }
        n = next;
    }
    if (defined && !defined.child(names_("definedName").c_str())) {
        workbook_.document_element().remove_child(defined);
        workbook_changed_ = true;
    }
}

void Workbook::Impl::replace_sheet(std::string_view name, const SheetTable& table) {
    using namespace xlsx;
    // Lengths are checked before anything is touched, so a value that is too long throws with the
    // workbook as it was.
    for (const std::string& column : table.columns) check_cell_length(column, name, file_);
    for (const auto& record : table.records)
        for (const Cell& value : record) check_cell_length(value, name, file_);
    int index = sheet_index(name);
    // A replaced sheet stays selected if it was the active tab; a new one is selected only when
    // the workbook has no other sheet.
    const bool selected = index >= 0 ? active_tab() == index : sheets.empty();
    // The new text is written into the buffer of the old one. (An entry taken and not replaced
    // would still be written back as it was.)
    xlsx::PartBytes old_text;
    // Once a sheet has been opened its model has taken the text, so there is no buffer left to
    // reuse.
    if (index >= 0 && !sheets[index].model && !sheets[index].part.empty())
        if (const auto old = package_.find_name(sheets[index].part)) old_text = package_.take(*old);
    xlsx::PartBytes xml =
        plain_sheet_xml(table, *styles_, date1904_, selected, std::move(old_text));
    pugi::xml_node root = workbook_.document_element();
    if (index >= 0) {
        SheetSlot& slot = sheets[index];
        // Relies on list_sheets giving the same order as the slots, which were filled from it on
        // load and to which new sheets are added at the end.
        pugi::xml_node node = list_sheets(workbook_)[index].node;
        const auto part_name = slot.part.empty() ? std::nullopt : package_.find_name(slot.part);
        if (part_name) {
            slot.part = *part_name;
            drop_relationships_of(slot.part);
        } else {
            slot.part = "";
        }
        if (slot.part.empty()) {
            // The old sheet had no part of its own (a damaged workbook): give the new one one.
            slot.part = free_sheet_part(package_, static_cast<int>(sheets.size()));
            // The new relationship has to be linked from the sheet's entry at once, as the
            // attribute loop below keeps just the link it finds there.
            const std::string id = add_relationship(worksheet_rel_type, slot.part);
            set_relationship_id(node, id);
        }
        // Keep only the identity of the old entry; a hidden state or the like goes with it. The
        // namespace declarations stay: the link to the sheet may use a prefix declared here.
        const pugi::xml_attribute link = relationship_id(node);
        for (pugi::xml_attribute a = node.first_attribute(); a;) {
            pugi::xml_attribute next = a.next_attribute();
            const std::string_view attr = a.name();
            if (attr != "name" && attr != "sheetId" && a != link && !is_namespace_declaration(a))
                node.remove_attribute(a);
            a = next;
        }
        // The old entry may have been another kind of sheet, such as a chart sheet. Its
        // relationship is kept but must now name the worksheet type, as the part will hold a
        // worksheet.
        const std::string rel_id = relationship_id(node).value();
        for (pugi::xml_node r = rels_.document_element().first_child(); r; r = r.next_sibling()) {
            if (rel_id == r.attribute("Id").value() &&
                std::string_view(r.attribute("Type").value()) != worksheet_rel_type) {
                r.attribute("Type").set_value(worksheet_rel_type);
                rels_changed_ = true;
            }
        }
        remove_sheet_names(index);
        drop_calc_chain();
        workbook_changed_ = true;
    } else {
        // The name is checked before a relationship, node or slot is added, so a bad name leaves
        // no half-made sheet behind.
        check_sheet_name(name, file_);
        SheetSlot slot;
        slot.name = std::string(name);
        slot.part = free_sheet_part(package_, static_cast<int>(sheets.size()) + 1);
        const std::string id = add_relationship(worksheet_rel_type, slot.part);
        pugi::xml_node sheets_node = root.child(names_("sheets").c_str());
        if (!sheets_node) sheets_node = insert_in_order(root, names_, "sheets", workbook_order);
        // Sheet ids must be unique but may have gaps, so the new one follows the highest: with 1,
        // 2 and 7 it is 8, where counting the sheets would give 4.
        unsigned highest = 0;
        const std::string sheet_name = names_("sheet");
        for (pugi::xml_node s : sheets_node.children(sheet_name.c_str()))
            highest = std::max(highest, s.attribute("sheetId").as_uint());
        pugi::xml_node node = sheets_node.append_child(names_("sheet").c_str());
        node.append_attribute("name").set_value(slot.name.c_str());
        node.append_attribute("sheetId").set_value(highest + 1);
        set_relationship_id(node, id);
        sheets.push_back(std::move(slot));
        index = static_cast<int>(sheets.size()) - 1;
        workbook_changed_ = true;
    }
    // Needed in both cases: a new part has no content type yet, and a replaced one may have been
    // listed as another kind of sheet.
    set_override(sheets[index].part, worksheet_content_type);
    sheets[index].model = std::make_unique<Sheet::Impl>(sheets[index].name, std::move(xml), *this);
    // The model starts out with finished text, so without this mark package_bytes would pass over
    // it and the old sheet would be written, or none at all for a new one.
    sheets[index].model->mark_modified();
}

std::string Workbook::Impl::package_bytes() {
    // Sheets hand out their text where it lies; the parts written from a tree are kept here.
    std::map<std::string, std::string_view> updates;
    // The map holds views into these strings, so they must not move. A deque leaves its elements
    // in place when it grows; a vector would move them and break the views of short strings.
    std::deque<std::string> written;
    const auto update = [&](const std::string& part, std::string text) {
        written.push_back(std::move(text));
        updates[part] = written.back();
    };
    for (SheetSlot& slot : sheets)
        if (slot.model && slot.model->modified()) updates[slot.part] = slot.model->serialize();
    // Styles come before the relationships and content types because a first styles part adds an
    // entry to both. Storing its name in styles_part_ keeps a second save from adding them again.
    if (styles_->modified()) {
        if (styles_part_.empty()) {
            styles_part_ = "xl/styles.xml";
            add_relationship(
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                styles_part_);
            set_override(styles_part_,
                         "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
        }
        update(styles_part_, styles_->serialize());
    }
    // The flags are not cleared after writing, so a later save writes these parts again.
    if (workbook_changed_) update(workbook_part_, xlsx::serialize(workbook_));
    if (rels_changed_) update(workbook_rels_part_, xlsx::serialize(rels_));
    if (types_changed_) update(types_part_, xlsx::serialize(types_));
    return package_.archive_bytes(updates);
}

// ---- Workbook ----

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Impl to
// destroy it. A moved-from Workbook holds no Impl and may just be assigned to or destroyed.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::load(const std::filesystem::path& path) {
    return Workbook(std::make_unique<Impl>(path));
}

std::vector<std::string> Workbook::sheet_names() const {
    std::vector<std::string> names;
    for (const auto& s : impl_->sheets) names.push_back(s.name);
    return names;
}

bool Workbook::has_sheet(std::string_view name) const { return impl_->sheet_index(name) >= 0; }

// An unknown name throws and creates nothing; new sheets come from replace_sheet.
Sheet Workbook::sheet(std::string_view name) {
    const int index = impl_->sheet_index(name);
    if (index < 0)
        throw StoreError("'" + std::string(name) + "' sayfası bulunamadı: " + impl_->file());
    return Sheet(&impl_->open_sheet(index));
}

void Workbook::replace_sheet(std::string_view name, const SheetTable& table) {
    impl_->replace_sheet(name, table);
}

void Workbook::save(const std::filesystem::path& path) const {
    // The whole archive is built in memory first, so an error while building it comes before
    // write_workbook is called.
    const std::string bytes = impl_->package_bytes();
    xlsx::write_workbook(path, bytes);
}

// Loads, replaces and saves in one call; if loading or replacing throws, nothing is written to the
// path.
void replace_sheet(const std::filesystem::path& path, std::string_view name,
                   const SheetTable& table) {
    Workbook book = Workbook::load(path);
    book.replace_sheet(name, table);
    book.save(path);
}

// ---- Sheet ----

const std::string& Sheet::name() const { return impl_->name(); }
int Sheet::last_row() const { return impl_->last_row(); }
int Sheet::last_column() const { return impl_->last_column(); }
Cell Sheet::cell(int row, int column) const { return impl_->cell(row, column); }
std::vector<Cell> Sheet::column_values(int column) const { return impl_->column_values(column); }
std::vector<std::vector<Cell>> Sheet::rows_from_row2(int width) const {
    return impl_->rows_from_row2(width);
}
// This and the edits below change the model in memory; the file gets them with Workbook::save.
void Sheet::set_cell(int row, int column, const Cell& value) {
    impl_->set_cell(row, column, value);
}
void Sheet::append_row(const std::vector<Cell>& values) { impl_->append_row(values); }
void Sheet::delete_rows_from(int first_row) { impl_->delete_rows_from(first_row); }
void Sheet::empty_cells(int first_row, int last_row, int first_column, int last_column) {
    impl_->empty_cells(first_row, last_row, first_column, last_column);
}
// Switching protection off keeps the password hash and the flags, so switching it on again brings
// back the same record.
void Sheet::set_protection(bool on) { impl_->set_protection(on); }
bool Sheet::is_protected() const { return impl_->is_protected(); }
void Sheet::set_password(std::string_view password) { impl_->set_password(password); }
std::string Sheet::password_hash() const { return impl_->password_hash(); }
void Sheet::set_cell_protection(int row, int column, bool locked, bool hidden) {
    impl_->set_cell_protection(row, column, locked, hidden);
}

}  // namespace orvelin::store
