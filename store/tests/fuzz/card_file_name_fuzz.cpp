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

#include "store/card_file_name.h"
#include "store/paths.h"
#include "store/tests/fuzz/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Aborting is what makes the fuzzer report the input. Only the name's length is printed, since the
// name can hold arbitrary bytes.
[[noreturn]] void finding(const char* what, const std::string& name) {
    std::fprintf(stderr, "card_file_name_fuzz: %s (%zu bytes)\n", what, name.size());
    std::abort();
}

// Counts direct entries only, without going into subfolders.
std::size_t entries(const fs::path& folder) {
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

// A folder that holds Ciktilar/karneler and nothing else.
const fs::path& work_folder() {
    // Built once per process and reused by every input, so each run has to leave it as it found
    // it.
    static const fs::path folder = [] {
        const fs::path p = orvelin::fuzz::scratch_folder() / "cards";
        fs::create_directories(p / orvelin::store::karne_klasoru);
        return p;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvelin::store;
    const fs::path& root = work_folder();
    const std::string name(reinterpret_cast<const char*>(data), size);
    // Taken before the path is built, so that the check and karne_dosya_yolu can be compared: they
    // must agree on both acceptance and refusal.
    const bool accepted = card_name_problem(name).empty();
    std::string path;
    try {
        path = karne_dosya_yolu(name);
    } catch (const std::runtime_error&) {
        if (accepted) finding("an accepted name was refused", name);
        return 0;
    }
    if (!accepted) finding("a refused name gave a path", name);
    const fs::path file = root / path;
    // O_EXCL makes the call fail when the file already exists, so success proves that the name
    // gave a new one.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) finding("an accepted name gave no file", name);
    ::close(fd);
    const fs::path folder = root / orvelin::store::karne_klasoru;
    // One entry on each level means the card is in the card folder and nothing appeared beside
    // karneler or Ciktilar.
    if (entries(folder) != 1 || entries(root / orvelin::store::ciktilar_dir) != 1 ||
        entries(root) != 1)
        finding("the file is not the one entry of the card folder", name);
    if (file.filename().string() != name + "_Karne.pdf") finding("the file has another name", name);
    // A card left behind would make the next accepted name count two entries and be reported
    // wrongly.
    fs::remove(file);
    return 0;
}
