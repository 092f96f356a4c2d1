#include "store/xlsx/open_elsewhere.h"

#include <system_error>

#include "common/file_io.h"
#include "store/store_error.h"

namespace orvelin::store::xlsx {
namespace fs = std::filesystem;

namespace {

struct LockFile {
    std::string_view program;
    const char* prefix;
    const char* suffix;
};

// The names LibreOffice and Excel give the lock file of an open `name.xlsx`.
constexpr LockFile lock_files[] = {{"LibreOffice", ".~lock.", "#"}, {"Excel", "~$", ""}};

}  // namespace

std::string open_elsewhere_text(std::string_view program, const fs::path& lock) {
    std::string text = "Excel dosyası başka bir programda açık (" + std::string(program) +
                       "). Dosyayı kapatıp yeniden deneyin.";
    if (!lock.empty()) {
        text += "\n" + std::string(program) +
                " kapalıysa bu kilit dosyası eski bir oturumdan kalmıştır; silip yeniden "
                "deneyin: " +
                path_text(lock);
    }
    return text;
}

void refuse_if_open_elsewhere(const fs::path& workbook) {
    const fs::path folder = workbook.parent_path();
    for (const LockFile& l : lock_files) {
        fs::path name(l.prefix);
        name += workbook.filename();
        name += l.suffix;
        const fs::path lock = folder / name;
        // Anything of that name counts, even a broken link; a folder that cannot be looked
        // into gives no answer here and the write itself reports it.
        std::error_code ec;
        if (fs::symlink_status(lock, ec).type() != fs::file_type::not_found && !ec)
            throw StoreError(open_elsewhere_text(l.program, lock));
    }
}

}  // namespace orvelin::store::xlsx
