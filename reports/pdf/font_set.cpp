#include "reports/pdf/font_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "common/file_io.h"
#include "reports/pdf/pdf_error.h"

namespace orvelin::reports::pdf {
namespace {

// Fonts may be held by documents after their set is gone, so the library that their faces
// belong to is made once and never released.
FT_Library freetype() {
    static std::mutex mutex;
    static FT_Library library = nullptr;
    std::lock_guard lock(mutex);
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        throw PdfError("FreeType başlatılamadı");
    }
    return library;
}

MappedFile read_font_file(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(utf8_path(path), ec)) {
        throw PdfError("Yazı tipi dosyası bulunamadı: " + path);
    }
    // Far beyond any face a report embeds; a larger file is not one of our fonts.
    constexpr std::uint64_t largest_font = 256u << 20;
    std::optional<MappedFile> file;
    try {
        file = map_file_whole(utf8_path(path), largest_font);
    } catch (const FileError& e) {
        throw PdfError(std::string("Yazı tipi dosyası okunamadı: ") + e.what());  // names the file
    }
    if (!file) throw PdfError("Yazı tipi dosyası okunamadı (dosya çok büyük): " + path);
    return std::move(*file);
}

template <typename List>
auto find_in(List& list, const std::string& key) {
    auto it = list.begin();
    while (it != list.end() && it->first != key) ++it;
    return it;
}

}  // namespace

void FontSet::add(const std::string& name, const std::string& path) {
    auto file = find_in(files_, path);
    if (file == files_.end()) {
        files_.emplace_back(
            path, std::make_shared<const TrueTypeFont>(freetype(), read_font_file(path), path));
        file = files_.end() - 1;
    }
    auto named = find_in(fonts_, name);
    if (named == fonts_.end()) {
        fonts_.emplace_back(name, file->second);
    } else {
        named->second = file->second;
    }
}

void FontSet::add_when_needed(const std::string& name, const std::string& path) {
    when_needed_.push_back({name, path, false, nullptr});
}

std::shared_ptr<const TrueTypeFont> FontSet::find(const std::string& name) const {
    auto it = find_in(fonts_, name);
    if (it != fonts_.end()) return it->second;
    for (WhenNeeded& w : when_needed_) {
        if (w.name != name) continue;
        if (!w.tried) {
            w.tried = true;
            try {
                w.font = std::make_shared<const TrueTypeFont>(freetype(), read_font_file(w.path),
                                                              w.path);
            } catch (const PdfError&) {
                // No such font then; what it would have drawn prints as the report font's box.
            }
        }
        return w.font;
    }
    return nullptr;
}

}  // namespace orvelin::reports::pdf
