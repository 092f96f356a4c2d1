#pragma once
// The program's template written to Ciktilar/Orvelin.xlsx with given reading records and
// student list rows; shared by the report tests.

#include <fstream>
#include <string>
#include <vector>

#include "store/cell.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace orvelin::reports::testing {

struct Record {
    std::string kitap, ogrenci, tarih;
};

// The template with `records` in veriler and `listed` (name, mail) rows in ogrenci_listesi.
inline void write_class_workbook(const std::vector<Record>& records,
                                 const std::vector<std::vector<store::Cell>>& listed) {
    {
        std::ofstream out(store::file_path, std::ios::binary);
        out << store::build_template("1234");
    }
    store::Workbook wb = store::Workbook::load(store::file_path);
    store::Sheet veriler = wb.sheet("veriler");
    for (const Record& r : records) veriler.append_row({r.kitap, r.ogrenci, r.tarih});
    store::Sheet liste = wb.sheet("ogrenci_listesi");
    for (const auto& row : listed) liste.append_row(row);
    wb.save(store::file_path);
}

}  // namespace orvelin::reports::testing
