#pragma once
// Working files, relative to the current working directory.

namespace orvelin::store {

inline constexpr const char* ciktilar_dir = "Ciktilar";
inline constexpr const char* file_path = "Ciktilar/Orvelin.xlsx";
inline constexpr const char* karne_klasoru = "Ciktilar/karneler";  // report cards

}  // namespace orvelin::store
