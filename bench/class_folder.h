#pragma once
// What the report benchmarks share: one class's working folder, and the Python peer run once.

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/peers.h"
#include "store/date_time.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace orvelin::bench {

// A working folder with Ciktilar/Orvelin.xlsx: `students` listed students (30 by default) and
// `records` records (1,000 by default) dated over a year. Made once per process and removed at
// exit.
struct ClassFolder {
    std::filesystem::path dir;
    explicit ClassFolder(int students = 30, int records = 1000) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "orvelin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        dir = pattern;
        fs::create_directories(dir / "Ciktilar");
        const fs::path book = dir / store::file_path;
        {
            std::ofstream out(book, std::ios::binary);
            out << store::build_template("1234");
        }
        auto wb = store::Workbook::load(book);
        auto veriler = wb.sheet("veriler");
        auto liste = wb.sheet("ogrenci_listesi");
        std::mt19937 rng(7);
        const char* first[] = {"Ayşe", "Mehmet", "Zeynep",  "Can", "Elif",
                               "Ömer", "Şule",   "İbrahim", "Gül", "Çağrı"};
        const char* last[] = {"Yılmaz", "Kaya", "Demir"};
        std::vector<std::string> names;
        for (int i = 0; i < students; ++i) {
            std::string name = std::string(first[i % 10]) + " " + last[(i / 10) % 3];
            if (i >= 30) name.append(" ").append(std::to_string(i / 30));  // past the first 30
            names.push_back(name);
            liste.append_row({names.back(), "veli" + std::to_string(i) + "@example.com"});
        }
        const store::DateTime start{2025, 4, 1, 0, 0, 0};
        const auto last_student = static_cast<std::size_t>(students - 1);
        for (int i = 0; i < records; ++i) {
            // Uneven shares, like a real class: some read a lot, some little.
            std::size_t who = std::min<std::size_t>(
                last_student, static_cast<std::size_t>(std::abs(
                                  std::normal_distribution<>(0, 12.0 * students / 30)(rng))));
            auto date = store::add_days(start, static_cast<long>(rng() % 360));
            veriler.append_row({"Kitap " + std::to_string(rng() % 300), names[who],
                                store::format_date_time(date, "%d.%m.%Y")});
        }
        wb.save(book);
    }
    ~ClassFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Runs a peer of the bench-peers folder once with a fresh output folder as its argument; its
// in-process time ("work_ms") in ms, or nullopt when it cannot run. ORVELIN_BENCH_PEERS names
// the folder (default: ../shared/bench-peers beside the repo, set by the build).
inline std::optional<double> run_peer(const std::string& script) {
    namespace fs = std::filesystem;
    const fs::path peers = peers_folder();
    if (!fs::exists(peers / script)) return std::nullopt;
    std::string out_dir = (fs::temp_directory_path() / ("orvelin-bench-peer-" + script)).string();
    std::string command = "cd '" + peers.string() + "' && /usr/bin/python3 " + script + " '" +
                          out_dir + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
    std::error_code ec;
    fs::remove_all(out_dir, ec);
    auto at = output.find("\"work_ms\":");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(output.c_str() + at + 10, nullptr);
}

}  // namespace orvelin::bench
