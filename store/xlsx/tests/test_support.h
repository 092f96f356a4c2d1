#pragma once
// Shared helpers of the xlsx tests: file bytes, zip entries, and the openpyxl check scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace orvelin::store::test {

using test_support::TempFolder;
using TempDir = TempFolder;

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

// All entries of a zip file, uncompressed.
std::map<std::string, std::string> zip_entries(const std::filesystem::path& path);
// The names of a zip file's entries, in archive order.
std::vector<std::string> zip_entry_names(const std::filesystem::path& path);
// A zip file made of the given entries (deflated).
void write_zip(const std::filesystem::path& path,
               const std::map<std::string, std::string>& entries);

// A workbook's relationships part (xl/_rels/workbook.xml.rels) with the ids rId1, rId2, ... in
// the order given. Each pair is the last word of the relationship type ("worksheet", "styles",
// "sharedStrings") and the target ("worksheets/sheet1.xml").
std::string workbook_rels(const std::vector<std::pair<std::string, std::string>>& relationships);

// Runs Python on the script `name` of this folder.
test_support::ProgramRun run_script(const std::string& name, const std::vector<std::string>& args);
// Runs `checks` on the workbook at `path` with openpyxl: Python with sys, datetime, json and
// load_workbook at hand, the path in sys.argv[1] and `more_args` after it. Returns what the run
// printed, "OK\n" once every check has passed.
std::string openpyxl_checks(const std::filesystem::path& path, const std::string& checks,
                            const std::vector<std::string>& more_args = {});

}  // namespace orvelin::store::test
