/*
 * Keeps a process-wide cache of TrueType fonts in two maps, one from file path to font and one
 * from name to font. Registering stats the file, then under the lock loads it only when the path
 * is new or its size or modification time differs, and last points the name at the cached font.
 * Lookup reads just the name map under the same lock.
 */
#include "reports/pdf/font_registry.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

#include "reports/pdf/file_output.h"
#include "reports/pdf/pdf_error.h"

namespace fs = std::filesystem;

namespace orvelin::reports::pdf {
namespace {

struct LoadedFont {
    std::shared_ptr<const TrueTypeFont> font;
    std::uintmax_t size = 0;
    fs::file_time_type mtime{};
};

struct Registry {
    std::mutex mutex;
    // Fonts may be held by documents until the end of the process, so the library that their
    // faces belong to is never released.
    FT_Library library = nullptr;
    std::map<std::string, LoadedFont> by_path;
    std::map<std::string, std::shared_ptr<const TrueTypeFont>> by_name;
};

Registry& registry() {
    static Registry* r = new Registry;  // deliberately never destroyed (see above)
    return *r;
}

std::string read_font_file(const std::string& path) {
    std::ifstream in(utf8_path(path), std::ios::binary | std::ios::ate);
    // The stream opens at its end, so tellg() gives the length; -1 marks a file that did not open,
    // while an empty file yields an empty string.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || !in.seekg(0) || !in.read(bytes.data(), size)) {
        throw PdfError("Yazı tipi dosyası okunamadı: " + path);
    }
    return bytes;
}

// Call with the registry's mutex held: the library is made here on first use, and a failed attempt
// leaves it null so that the next call tries again.
std::shared_ptr<const TrueTypeFont> load_font(Registry& r, const std::string& path) {
    if (r.library == nullptr && FT_Init_FreeType(&r.library) != 0) {
        r.library = nullptr;
        throw PdfError("FreeType başlatılamadı");
    }
    return std::make_shared<const TrueTypeFont>(r.library, read_font_file(path), path);
}

}  // namespace

void register_font(const std::string& name, const std::string& path) {
    fs::path p = utf8_path(path);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) throw PdfError("Yazı tipi dosyası bulunamadı: " + path);
    std::uintmax_t size = fs::file_size(p, ec);
    if (ec) throw PdfError("Yazı tipi dosyası okunamadı: " + path + ": " + ec.message());
    fs::file_time_type mtime = fs::last_write_time(p, ec);
    if (ec) throw PdfError("Yazı tipi dosyası okunamadı: " + path + ": " + ec.message());

    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.by_path.find(path);
    if (it == r.by_path.end() || it->second.size != size || it->second.mtime != mtime) {
        // Loaded before either map is touched, so a throw leaves the old font and its names in
        // place.
        std::shared_ptr<const TrueTypeFont> font = load_font(r, path);
        if (it != r.by_path.end()) {
            // The file changed: names that pointed at the old font move to the new one.
            for (auto& [n, f] : r.by_name) {
                // Needs the old entry, so this runs before insert_or_assign replaces it.
                if (f == it->second.font) f = font;
            }
        }
        it = r.by_path.insert_or_assign(path, LoadedFont{font, size, mtime}).first;
    }
    r.by_name[name] = it->second.font;
}

std::shared_ptr<const TrueTypeFont> registered_font(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.by_name.find(name);
    // The caller shares ownership, so its font outlives a later change of the name.
    return it == r.by_name.end() ? nullptr : it->second;
}

void forget_registered_fonts_for_testing() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.by_name.clear();
}

}  // namespace orvelin::reports::pdf
