#pragma once
// The scratch folder of a fuzz target: one per process, in $ORVELIN_FUZZ_DIR (scripts/fuzz.sh
// names one that it removes afterwards) or in memory-backed /dev/shm, removed at exit. Never
// the working directory: libFuzzer's corpus paths may be relative to it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch_folder(), ec);
        });
        return p;
    }();
    return folder;
}

}  // namespace orvelin::fuzz
