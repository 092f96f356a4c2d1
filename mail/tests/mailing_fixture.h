#pragma once
// A working folder with the program's workbook holding a given student list, and card files
// in Ciktilar/karneler, for the mailing tests.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/cell.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"
#include "tests/support/work_dir.h"

namespace orvelin::mail::testing {

using orvelin::testing::Box;
using orvelin::testing::BoxKind;
using orvelin::testing::FakeWindow;

struct Student {
    store::Cell name;  // column A; store::Missing{} for an empty cell
    store::Cell mail;  // column B
};

inline store::Cell text(const std::string& s) { return store::Cell{s}; }

class MailingTest : public test_support::WorkDirTest {
  protected:
    // Ciktilar/Orvelin.xlsx from the template, with these records in ogrenci_listesi.
    static void write_class(const std::vector<Student>& students) {
        std::filesystem::create_directories(store::ciktilar_dir);
        {
            std::ofstream out(store::file_path, std::ios::binary);
            out << store::build_template("1234");
        }
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet liste = wb.sheet("ogrenci_listesi");
        for (const auto& s : students) liste.append_row({s.name, s.mail});
        wb.save(store::file_path);
    }

    // Writes Ciktilar/karneler/<name>_Karne.pdf with `bytes` and returns them.
    static std::string write_card(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(store::karne_klasoru);
        std::ofstream out(std::string(store::karne_klasoru) + "/" + name + "_Karne.pdf",
                          std::ios::binary);
        out << bytes;
        return bytes;
    }

    // The boxes shown so far as "kind [title] text", readable in failure messages.
    std::vector<std::string> boxes() const {
        static const char* kinds[] = {"info", "warning", "error", "question"};
        std::vector<std::string> shown;
        for (const Box& b : w_.boxes)
            shown.push_back(std::string(kinds[static_cast<int>(b.kind)]) + " [" + b.title + "] " +
                            b.text);
        return shown;
    }
    static std::vector<std::string> bitti() {
        return {"info [Bitti] Tüm profesyonel karneler velilere uçuruldu!"};
    }
    static std::vector<std::string> hata(const std::string& text) {
        return {"error [Hata] " + text};
    }

    FakeWindow w_;
};

}  // namespace orvelin::mail::testing
