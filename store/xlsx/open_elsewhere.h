#pragma once
// A workbook that a spreadsheet program has open must not be saved over: that program stores
// its own copy later and the teacher's new records are gone. The programs leave a lock file
// beside the workbook while it is open; its presence stops every write.

#include <filesystem>
#include <string>
#include <string_view>

namespace orvelin::store::xlsx {

// Throws StoreError when a lock file of LibreOffice (`.~lock.<name>#`) or Excel (`~$<name>`)
// stands beside `workbook`; the text names the program and the lock file.
void refuse_if_open_elsewhere(const std::filesystem::path& workbook);

// The text for a workbook that `program` holds open, with how to go on when `lock` (may be
// empty when there is no lock file to name) is left over from a program that has closed.
std::string open_elsewhere_text(std::string_view program, const std::filesystem::path& lock);

}  // namespace orvelin::store::xlsx
