#pragma once
// A file's bytes read and written with the standard library, past the program's own file layer,
// so a test of that layer checks its output with a reader it does not share.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvelin::test_support {

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void put_file_bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace orvelin::test_support
