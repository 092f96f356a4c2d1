#pragma once
// The workbook the program creates at first start: eight sheets with styled headers.

#include <filesystem>
#include <string>
#include <string_view>

namespace orvelin::store {

// The complete .xlsx package of the template, with sheets 3-8 locked by `sheet_password`.
std::string build_template(std::string_view sheet_password);

// Writes the template to `path` unless a file exists there (an existing workbook is never
// touched, even a damaged one). Throws StoreError naming `path` when it cannot be written;
// start-up prints that on the console.
void extract_template(const std::filesystem::path& path, std::string_view sheet_password);

}  // namespace orvelin::store
