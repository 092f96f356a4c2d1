#pragma once
// A fresh working folder per test with a real workbook in Ciktilar/, and the helpers that
// read the results back (raw bytes, openpyxl).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace orvelin::reports::testing {

struct Record {
    std::string kitap, ogrenci, tarih;
};

class WorkdirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvelin-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory(store::ciktilar_dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The template with `records` in veriler and `listed` in ogrenci_listesi.
    static void write_workbook(const std::vector<Record>& records,
                               const std::vector<std::string>& listed = {}) {
        {
            std::ofstream out(store::file_path, std::ios::binary);
            out << store::build_template("1234");
        }
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet veriler = wb.sheet("veriler");
        for (const Record& r : records) veriler.append_row({r.kitap, r.ogrenci, r.tarih});
        store::Sheet liste = wb.sheet("ogrenci_listesi");
        for (const std::string& name : listed) liste.append_row({name, name + "@example.com"});
        wb.save(store::file_path);
    }

    static std::string file_bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs a Python program with the workbook path as its argument; returns its output.
    static std::string python(const std::string& program) {
        std::filesystem::path script = "check.py";
        {
            std::ofstream out(script);
            out << program;
        }
        std::string command =
            std::string(ORVELIN_PYTHON) + " " + script.string() + " " + store::file_path + " 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string output;
        char buffer[4096];
        while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
        std::filesystem::remove(script);
        return output;
    }

  private:
    std::filesystem::path old_cwd_, dir_;
};

}  // namespace orvelin::reports::testing
