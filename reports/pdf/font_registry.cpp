#include "reports/pdf/font_registry.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "reports/pdf/file_output.h"
#include "reports/pdf/font_strip.h"
#include "reports/pdf/pdf_error.h"

namespace fs = std::filesystem;

namespace orvelin::reports::pdf {
namespace {

struct LoadedFace {
    cairo_font_face_t* face = nullptr;  // one reference held for the whole process
    std::uintmax_t size = 0;
    fs::file_time_type mtime{};
};

struct Registry {
    std::mutex mutex;
    // cairo's caches may outlive every cairo object we destroy and call FT_Done_Face late, so
    // the library is created once and never released.
    FT_Library library = nullptr;
    std::map<std::string, LoadedFace> by_path;
    std::map<std::string, cairo_font_face_t*> by_name;
};

Registry& registry() {
    static Registry* r = new Registry;  // deliberately never destroyed (see above)
    return *r;
}

const cairo_user_data_key_t ft_face_key{};

// A FreeType face on font bytes in memory; the bytes must outlive the face.
struct MemoryFace {
    std::string bytes;
    FT_Face face = nullptr;
};

void release_memory_face(void* data) {
    auto* loaded = static_cast<MemoryFace*>(data);
    FT_Done_Face(loaded->face);
    delete loaded;
}

std::string read_font_file(const std::string& path) {
    std::ifstream in(utf8_path(path), std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || !in.seekg(0) || !in.read(bytes.data(), size)) {
        throw PdfError("Yazı tipi dosyası okunamadı: " + path);
    }
    return bytes;
}

// The face is loaded from memory without its hinting (see font_strip.h): text is drawn and
// measured unhinted anyway, and the embedded subsets become much smaller. A font the rewrite
// does not understand is loaded as it is.
cairo_font_face_t* load_face(Registry& r, const std::string& path) {
    if (r.library == nullptr && FT_Init_FreeType(&r.library) != 0) {
        r.library = nullptr;
        throw PdfError("FreeType başlatılamadı");
    }
    auto loaded = std::make_unique<MemoryFace>();
    loaded->bytes = read_font_file(path);
    if (std::optional<std::string> stripped = strip_hinting(loaded->bytes)) {
        loaded->bytes = std::move(*stripped);
    }
    FT_Error err =
        FT_New_Memory_Face(r.library, reinterpret_cast<const FT_Byte*>(loaded->bytes.data()),
                           static_cast<FT_Long>(loaded->bytes.size()), 0, &loaded->face);
    if (err != 0) {
        throw PdfError("Yazı tipi yüklenemedi: " + path + " (FreeType hata kodu " +
                       std::to_string(err) + ")");
    }
    if (!FT_IS_SFNT(loaded->face) || !FT_IS_SCALABLE(loaded->face)) {
        FT_Done_Face(loaded->face);
        throw PdfError("Yazı tipi TrueType değil: " + path);
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(loaded->face, 0);
    cairo_status_t st =
        cairo_font_face_set_user_data(face, &ft_face_key, loaded.get(), release_memory_face);
    if (st != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(loaded->face);
        throw PdfError("Yazı tipi yüklenemedi: " + path + " (" + cairo_status_to_string(st) + ")");
    }
    loaded.release();  // now owned by the font face
    return face;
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
        cairo_font_face_t* face = load_face(r, path);
        if (it != r.by_path.end()) {
            // The file changed: names that pointed at the old face move to the new one; the
            // old face lives on while cairo still holds it.
            for (auto& [n, f] : r.by_name) {
                if (f == it->second.face) f = face;
            }
            cairo_font_face_destroy(it->second.face);
        }
        it = r.by_path.insert_or_assign(path, LoadedFace{face, size, mtime}).first;
    }
    r.by_name[name] = it->second.face;
}

cairo_font_face_t* registered_font(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.by_name.find(name);
    return it == r.by_name.end() ? nullptr : it->second;
}

void forget_registered_fonts_for_testing() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.by_name.clear();
}

}  // namespace orvelin::reports::pdf
