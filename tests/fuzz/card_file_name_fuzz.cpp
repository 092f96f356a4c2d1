// Fuzz target for the card file-name check: every student name that the check accepts gives
// exactly one new file, and it lies directly inside the card folder; a refused name throws.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "reports/card_file_name.h"
#include "store/paths.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void finding(const char* what, const std::string& name) {
    std::fprintf(stderr, "card_file_name_fuzz: %s (%zu bytes)\n", what, name.size());
    std::abort();
}

std::size_t entries(const fs::path& folder) {
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

// Works in a folder of its own that holds Ciktilar/karneler and nothing else.
void enter_work_folder() {
    static bool done = false;
    if (done) return;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("orvelin-card-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder / orvelin::store::karne_klasoru);
    fs::current_path(folder);
    done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelin::reports;
    enter_work_folder();
    const std::string name(reinterpret_cast<const char*>(data), size);
    const bool accepted = karne_adi_sorunu(name).empty();
    std::string path;
    try {
        path = karne_dosya_yolu(name);
    } catch (const std::runtime_error&) {
        if (accepted) finding("an accepted name was refused", name);
        return 0;
    }
    if (!accepted) finding("a refused name gave a path", name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) finding("an accepted name gave no file", name);
    ::close(fd);
    const fs::path folder = orvelin::store::karne_klasoru;
    if (entries(folder) != 1 || entries(orvelin::store::ciktilar_dir) != 1 || entries(".") != 1)
        finding("the file is not the one entry of the card folder", name);
    if (fs::path(path).filename().string() != name + "_Karne.pdf")
        finding("the file has another name", name);
    fs::remove(path);
    return 0;
}
