#pragma once
// The store's whole-file writes: the program's one all-or-nothing writer (common/file_io.h),
// its failures turned into StoreError. Every write of the workbook comes through here, so
// here a workbook that a spreadsheet program has open is refused before anything is written.

#include <filesystem>
#include <string_view>

namespace orvelin::store::xlsx {

// Replaces the workbook `target` through orvelin::write_file_atomically, unless a spreadsheet
// program has it open; throws StoreError naming `target`.
void write_workbook(const std::filesystem::path& target, std::string_view bytes);

// Writes a new workbook through orvelin::write_new_file (never replaces an existing file);
// throws StoreError.
void write_new_workbook(const std::filesystem::path& target, std::string_view bytes);

}  // namespace orvelin::store::xlsx
