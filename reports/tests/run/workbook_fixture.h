#pragma once
// A fresh working folder per test with a real workbook in Ciktilar/, and the helpers that
// read the results back (raw bytes, openpyxl).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "reports/analysis_run.h"
#include "reports/tests/class_workbook.h"
#include "store/paths.h"
#include "tests/support/fake_window.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/run_program.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {

class WorkdirTest : public test_support::WorkDirTest {
  protected:
    void SetUp() override {
        test_support::WorkDirTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directory(store::ciktilar_dir);
    }

    // The template with `records` in veriler and `listed` in ogrenci_listesi.
    static void write_workbook(const std::vector<Record>& records,
                               const std::vector<std::string>& listed = {}) {
        std::vector<std::vector<store::Cell>> rows;
        for (const std::string& name : listed) rows.push_back({name, name + "@example.com"});
        write_class_workbook(records, rows);
    }

    // The whole analysis run through `w` with the sheet password "1234"; no step may show an
    // error box.
    static void run_whole_analysis(orvelin::testing::FakeWindow& w) {
        Settings settings;
        settings.sheet_password = "1234";
        analiz_merkezi_komuta(w, settings);
        for (const auto& box : w.boxes)
            EXPECT_NE(box.kind, orvelin::testing::BoxKind::error) << box.text;
    }

    // Runs a Python program with the workbook path as its argument; returns its output.
    static std::string python(const std::string& program) {
        return test_support::run_python(program, {store::file_path}).output;
    }
};

// Saving fails while a FileSizeLimit lives: the temporary file beside the workbook is stopped.
using test_support::FileSizeLimit;

}  // namespace orvelin::reports::testing
