// orvelin_bench: `--workbook=FILE` makes the workbook benchmarks run on copies of FILE; without
// it they run on generated workbooks of 1,000, 10,000 and 100,000 records.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/time_zone.h"

namespace orvelin::bench {
void register_store_benchmarks(const std::optional<std::filesystem::path>& workbook);
}

int main(int argc, char** argv) {
    orvelin::read_local_time_zone_once();  // as the program does at its start
    std::optional<std::filesystem::path> workbook;
    std::vector<char*> args;
    constexpr std::string_view flag = "--workbook=";
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i > 0 && arg.starts_with(flag)) {
            workbook = std::filesystem::path(arg.substr(flag.size()));
        } else {
            args.push_back(argv[i]);
        }
    }
    orvelin::bench::register_store_benchmarks(workbook);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
