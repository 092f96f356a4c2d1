#include "reports/pdf/font_registry.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "reports/pdf/file_output.h"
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

void release_ft_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

cairo_font_face_t* load_face(Registry& r, const std::string& path) {
    if (r.library == nullptr && FT_Init_FreeType(&r.library) != 0) {
        r.library = nullptr;
        throw PdfError("FreeType başlatılamadı");
    }
    FT_Face ft = nullptr;
    FT_Error err = FT_New_Face(r.library, path.c_str(), 0, &ft);
    if (err != 0) {
        throw PdfError("Yazı tipi yüklenemedi: " + path + " (FreeType hata kodu " +
                       std::to_string(err) + ")");
    }
    if (!FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft)) {
        FT_Done_Face(ft);
        throw PdfError("Yazı tipi TrueType değil: " + path);
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    cairo_status_t st = cairo_font_face_set_user_data(face, &ft_face_key, ft, release_ft_face);
    if (st != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(ft);
        throw PdfError("Yazı tipi yüklenemedi: " + path + " (" + cairo_status_to_string(st) + ")");
    }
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
