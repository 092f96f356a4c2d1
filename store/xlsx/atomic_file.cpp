/*
 * Checks that the target is not open elsewhere, then hands the bytes to the common file writers
 * and rethrows their FileError as a StoreError with the same message.
 */
#include "store/xlsx/atomic_file.h"

#include "common/file_io.h"
#include "store/store_error.h"
#include "store/xlsx/open_elsewhere.h"

namespace orvelin::store::xlsx {

void write_workbook(const std::filesystem::path& target, std::string_view bytes) {
    // Outside the try, so whatever the check throws passes on unchanged.
    refuse_if_open_elsewhere(target);
    try {
        orvelin::write_file_atomically(target, bytes);
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

void write_new_workbook(const std::filesystem::path& target, std::string_view bytes) {
    refuse_if_open_elsewhere(target);
    try {
        orvelin::write_new_file(target, bytes);
    } catch (const FileError& e) {
        throw StoreError(e.what());
    }
}

}  // namespace orvelin::store::xlsx
