#pragma once
// Where the Python peers of the benchmarks live.

#include <cstdlib>
#include <filesystem>

namespace orvelin::bench {

// ORVELIN_BENCH_PEERS, or else ../shared/bench-peers beside the repo as the build names it
// (__FILE__ may be relative to the build folder, so it cannot tell).
inline std::filesystem::path peers_folder() {
    const char* env = std::getenv("ORVELIN_BENCH_PEERS");
    return env != nullptr ? std::filesystem::path(env)
                          : std::filesystem::path(ORVELIN_BENCH_PEERS_DIR);
}

}  // namespace orvelin::bench
