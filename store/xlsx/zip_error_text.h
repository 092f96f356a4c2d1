#pragma once
// libzip's failure causes in Turkish: its own texts are English and reach the teacher's box.

#include <zip.h>

#include <string>

namespace orvelin::store::xlsx {

// The Turkish words for a libzip error code (ZIP_ER_*).
std::string zip_error_words(int code);
// The Turkish words for a libzip error, with the system's cause where it names one.
std::string zip_error_words(zip_error_t* error);

}  // namespace orvelin::store::xlsx
