#pragma once
// Writing a finished file in one go, so that a reader never sees half of it.

#include <filesystem>
#include <string>
#include <string_view>

namespace orvelin::reports::pdf {

// Writes `data` all or nothing with the program's one file writer (common/file_io.h), without
// waiting for the disk: a report is made again by the next analysis run. On failure `path`
// keeps its previous content and a PdfError naming `path` is thrown.
void write_file_atomically(const std::filesystem::path& path, std::string_view data);

}  // namespace orvelin::reports::pdf
