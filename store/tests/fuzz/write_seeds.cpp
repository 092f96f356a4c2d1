// Writes the workbooks that seed the workbook fuzzer into the folder given: the template as
// this program creates it, after an in-place edit, and after replace_sheet.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "store/template.h"
#include "store/workbook.h"

int main(int argc, char** argv) {
    using namespace orvelin::store;
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    {
        // The stream closes at the end of this block, so the whole template is on disk before
        // copy_file reads it.
        std::ofstream out(folder / "template.xlsx", std::ios::binary | std::ios::trunc);
        out << build_template("1234");
    }
    std::filesystem::copy_file(folder / "template.xlsx", folder / "edited.xlsx",
                               std::filesystem::copy_options::overwrite_existing);
    Workbook book = Workbook::load(folder / "edited.xlsx");
    Sheet veriler = book.sheet("veriler");
    // The flag goes off for the two appends and on again before the save, so the seed is a
    // protected sheet with new rows.
    veriler.set_protection(false);
    veriler.append_row(
        {std::string("Heidi"), std::string("Ayşe Yılmaz"), std::string("05.01.2026")});
    // "=1+1" and "1984" are passed as text and 45383.0 as a number, so one row mixes texts that
    // look like something else with a real number.
    veriler.append_row({std::string("=1+1"), std::string("1984"), 45383.0});
    veriler.set_protection(true);
    book.sheet("ogrenci_listesi").append_row({std::string("Ayşe Yılmaz"), std::string("a@b.c")});
    book.save(folder / "edited.xlsx");
    // Copied after the save, so replaced.xlsx carries the appended rows as well as the replaced
    // sheet.
    std::filesystem::copy_file(folder / "edited.xlsx", folder / "replaced.xlsx",
                               std::filesystem::copy_options::overwrite_existing);
    SheetTable table;
    table.columns = {"Öğrenci Adı", "Son 2 Ay Fark"};
    table.records = {{std::string("Ali"), 3.0}, {std::string("Veli"), Missing{}}};
    replace_sheet(folder / "replaced.xlsx", "ogrenci_denetim", table);
    return 0;
}
