#pragma once
// The scratch folder of a fuzz target: one per process, in $ORVELIN_FUZZ_DIR or in memory-backed
// /dev/shm. libFuzzer ends the process without running exit handlers, so whoever sets
// ORVELIN_FUZZ_DIR removes it (scripts/fuzz.sh does). Never the working directory: libFuzzer's
// corpus paths may be relative to it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvelin::fuzz {

inline const std::filesystem::path& scratch_folder() {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        const char* given = std::getenv("ORVELIN_FUZZ_DIR");
        const fs::path base = given != nullptr         ? fs::path(given)
                              : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                                       : fs::temp_directory_path();
        fs::path p = base / ("orvelin-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

}  // namespace orvelin::fuzz
