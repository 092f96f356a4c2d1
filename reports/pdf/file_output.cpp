#include "reports/pdf/file_output.h"

#include "common/file_io.h"
#include "reports/pdf/pdf_error.h"

namespace fs = std::filesystem;

namespace orvelin::reports::pdf {

void write_file_atomically(const fs::path& path, std::string_view data) {
    try {
        // A report is made again by the next run, so it does not wait for the disk; it is still
        // all or nothing.
        orvelin::write_file_atomically(path, data, Flush::none);
    } catch (const FileError& e) {
        throw PdfError(e.what());
    }
}

}  // namespace orvelin::reports::pdf
