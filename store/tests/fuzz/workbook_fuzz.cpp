// Fuzz target for the workbook store: any bytes as Ciktilar/Orvelin.xlsx. Loading, reading a
// sheet as a table, an in-place edit and reading the saved file back either work or fail with
// StoreError; anything else (a crash, another exception, a sanitizer report) is a finding. The
// quick table reader and the edit path's cell reader must agree on every sheet both can read.
// Every XML part of a saved file must keep the namespaces it was read with: a part that passed
// the declared-prefix check (namespace_check.h) when read passes it when written, and a part the
// store adds passes it too. The in-place edit, a changed cell in an existing row and a replaced
// and an added sheet are saved in turn.
// An input that is not a zip file is taken as the parts that matter most, packed into the
// template: the XML of `veriler`, then (after a NUL byte) its shared strings, then its styles,
// so that mutations reach the XML readers instead of breaking the zip container.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/template.h"
#include "store/tests/fuzz/namespace_check.h"
#include "store/tests/fuzz/scratch_folder.h"
#include "store/workbook.h"
#include "store/xlsx/tests/cells_as_table.h"
#include "store/xlsx/zip_package.h"

namespace {

using namespace orvelin::store;
namespace fs = std::filesystem;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "workbook_fuzz: %s\n", what);
    std::abort();
}

const fs::path& work_folder() { return orvelin::fuzz::scratch_folder(); }

// The template's parts with `veriler`, the shared strings and the styles taken from `data`.
std::string package_from_parts(std::string_view data) {
    static const std::vector<std::pair<std::string, std::string>> template_parts = [] {
        const fs::path path = work_folder() / "template.xlsx";
        std::ofstream(path, std::ios::binary) << build_template("1234");
        const auto package = orvelin::store::xlsx::ZipPackage::open(path);
        std::vector<std::pair<std::string, std::string>> parts;
        for (const std::string& name : package.names())
            parts.emplace_back(name, package.data(name).view());
        return parts;
    }();
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; pieces.size() < 3;) {
        const std::size_t end = pieces.size() < 2 ? data.find('\0', start) : std::string_view::npos;
        pieces.push_back(
            data.substr(start, end == std::string_view::npos ? data.size() - start : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> parts = template_parts;
    for (auto& [name, text] : parts) {
        if (name == "xl/worksheets/sheet3.xml") text = std::string(pieces[0]);
        if (name == "xl/styles.xml" && pieces.size() > 2) text = std::string(pieces[2]);
        if (name == "xl/_rels/workbook.xml.rels" && pieces.size() > 1)
            text.insert(text.rfind("</Relationships>"),
                        "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/sharedStrings\" "
                        "Target=\"sharedStrings.xml\"/>");
    }
    if (pieces.size() > 1) parts.emplace_back("xl/sharedStrings.xml", std::string(pieces[1]));
    return orvelin::store::xlsx::make_archive(parts);
}

// The quick table may keep a record's far cells aside, so records are compared cell by cell.
bool same_cells(const SheetTable& quick, std::size_t record, const std::vector<Cell>& general) {
    for (std::size_t i = 0; i < general.size(); ++i) {
        const Cell& a = quick.cell(record, i);
        // NaN never equals itself; both readers must still give a number there.
        const auto* x = std::get_if<double>(&a);
        const auto* y = std::get_if<double>(&general[i]);
        if (x != nullptr && y != nullptr && std::isnan(*x) && std::isnan(*y)) continue;
        if (!(a == general[i])) return false;
    }
    return true;
}

void expect_readers_agree(const fs::path& path, Workbook& book, const std::string& name) {
    SheetTable quick;
    try {
        quick = read_sheet_table(path, name);
    } catch (const StoreError&) {
        return;  // the quick reader may refuse what the lazy cell reader has not looked at
    }
    SheetTable general;
    try {
        general = orvelin::store::test::cells_as_table(book.sheet(name));
    } catch (const StoreError&) {
        return;
    }
    if (quick.columns != general.columns) finding("readers disagree on the column names");
    if (quick.records.size() != general.records.size())
        finding("readers disagree on the number of records");
    else
        for (std::size_t i = 0; i < quick.records.size(); ++i)
            if (!same_cells(quick, i, general.records[i])) finding("readers disagree on a record");
}

bool is_xml_part(const std::string& name) {
    return name.ends_with(".xml") || name.ends_with(".rels") || name.ends_with(".vml");
}

void expect_namespaces_kept(const fs::path& read, const fs::path& written) {
    using orvelin::store::xlsx::ZipPackage;
    const ZipPackage before = ZipPackage::open(read);
    const ZipPackage after = ZipPackage::open(written);
    for (const std::string& name : after.names()) {
        if (!is_xml_part(name)) continue;
        const std::string_view text = after.data(name);
        const auto* old = before.find(name);
        if (old != nullptr && old->view() == text) continue;  // copied as it was
        if (old != nullptr && !orvelin::fuzz::namespace_fault(*old).empty()) continue;
        if (const std::string fault = orvelin::fuzz::namespace_fault(text); !fault.empty()) {
            std::fprintf(stderr, "workbook_fuzz: %s: %s\n", name.c_str(), fault.c_str());
            finding("a written part breaks its namespaces");
        }
    }
}

// A cell of an existing row changed, one sheet replaced and one added, as the commands do.
void rewrite_sheets(const fs::path& read, const fs::path& written, const std::string& name) {
    Workbook book = Workbook::load(read);
    book.sheet(name).set_cell(2, 2, std::string("veli@ornek.com"));
    SheetTable table;
    table.columns = {"Öğrenci Adı", "Son 2 Ay Fark"};
    table.records = {{std::string("Ali"), 3.0}};
    const auto names = book.sheet_names();
    book.replace_sheet(names.back(), table);
    book.replace_sheet("ogrenci_toplam_yeni", table);
    book.save(written);
    expect_namespaces_kept(read, written);
    Workbook again = Workbook::load(written);
    if (!(again.sheet("ogrenci_toplam_yeni").cell(2, 1) == Cell(std::string("Ali"))))
        finding("an added sheet does not read back");
}

void edit_and_read_back(const fs::path& book_path, const fs::path& saved, Workbook& book,
                        const std::string& name) {
    Sheet sheet = book.sheet(name);
    const int row = sheet.last_row() + 1;
    const std::vector<Cell> values = {std::string("Kitap"), std::string("Ali"),
                                      std::string("05.01.2026")};
    const bool was_protected = sheet.is_protected();
    sheet.set_protection(false);
    sheet.append_row(values);
    sheet.set_protection(was_protected);
    book.save(saved);
    expect_namespaces_kept(book_path, saved);
    Workbook again = Workbook::load(saved);
    Sheet reread = again.sheet(name);
    if (reread.last_row() != row) finding("the appended row is not the last row");
    for (int c = 1; c <= 3; ++c)
        if (!(reread.cell(row, c) == values[static_cast<std::size_t>(c - 1)]))
            finding("the appended row does not read back");
    expect_readers_agree(saved, again, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path path = work_folder() / "in.xlsx";
    const fs::path saved = work_folder() / "out.xlsx";
    {
        const std::string_view input(reinterpret_cast<const char*>(data), size);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (input.starts_with("PK"))
            out << input;
        else
            out << package_from_parts(input);
    }
    try {
        (void)read_sheet_table(path, "veriler");
    } catch (const StoreError&) {
    }
    try {
        Workbook book = Workbook::load(path);
        const auto names = book.sheet_names();
        for (std::size_t i = 0; i < names.size() && i < 3; ++i)
            expect_readers_agree(path, book, names[i]);
        if (!names.empty()) {
            const std::string target = book.has_sheet("veriler") ? "veriler" : names.front();
            edit_and_read_back(path, saved, book, target);
            rewrite_sheets(path, work_folder() / "rewritten.xlsx", target);
        }
    } catch (const StoreError&) {
    }
    return 0;
}
