#include "reports/pdf/file_output.h"

#include <atomic>
#include <fstream>
#include <system_error>

#include "reports/pdf/pdf_error.h"

#ifdef _WIN32
#include <process.h>
#define orvelin_getpid _getpid
#else
#include <unistd.h>
#define orvelin_getpid getpid
#endif

namespace fs = std::filesystem;

namespace orvelin::reports::pdf {

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

namespace {

std::string display(const fs::path& p) {
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// A short name of its own, so that a target name near the length limit still has a
// temporary file beside it.
fs::path temporary_beside(const fs::path& path) {
    static std::atomic<unsigned long> counter{0};
    std::string name = ".orvelin-" + std::to_string(orvelin_getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + ".tmp";
    return path.parent_path() / utf8_path(name);
}

}  // namespace

void write_file_atomically(const fs::path& path, std::string_view data) {
    const fs::path tmp = temporary_beside(path);
    auto fail = [&](const std::string& why) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw PdfError("PDF dosyası yazılamadı: " + display(path) + ": " + why);
    };
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::error_code ec(errno, std::generic_category());
            throw PdfError("PDF dosyası yazılamadı: " + display(path) + ": " + ec.message());
        }
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) fail("yazma hatası");
        out.close();
        if (!out) fail("kapatma hatası");
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fail(ec.message());
}

}  // namespace orvelin::reports::pdf
