#include "reports/card_file_name.h"

#include <array>
#include <stdexcept>

#include "common/utf8.h"
#include "store/paths.h"

namespace orvelin::reports {
namespace {

constexpr std::string_view card_suffix = "_Karne.pdf";
constexpr std::size_t max_file_name_bytes = 255;  // ext4 bytes; NTFS UTF-16 units are fewer

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

char ascii_upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; }

bool reserved_device_name(std::string_view name) {
    // Windows refuses these with any extension ("CON.txt") and with trailing blanks.
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& ch : base) ch = ascii_upper(ch);
    static const std::array<std::string_view, 6> plain = {"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view r : plain) {
        if (base == r) return true;
    }
    for (std::string_view stem : {"COM", "LPT"}) {
        if (base.size() < 4 || base.compare(0, 3, stem) != 0) continue;
        std::string_view rest = std::string_view(base).substr(3);
        if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') return true;
        // Superscript one, two and three count as digits there too.
        if (rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3") return true;
    }
    return false;
}

// The name as it can be shown in a message: control characters and stray bytes as \xNN.
std::string printable(std::string_view name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        std::size_t n = utf8::decode(name, i, c);
        if (n != 0 && !is_control(c)) {
            out.append(name.substr(i, n));
            i += n;
            continue;
        }
        std::size_t len = n == 0 ? 1 : n;
        for (std::size_t k = 0; k < len; ++k) {
            auto b = static_cast<unsigned char>(name[i + k]);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        i += len;
    }
    return out;
}

}  // namespace

std::string karne_adi_sorunu(std::string_view ad) {
    for (std::size_t i = 0; i < ad.size();) {
        char32_t c = 0;
        std::size_t n = utf8::decode(ad, i, c);
        if (n == 0) return "ad geçerli UTF-8 metin değil";
        if (c == '/' || c == '\\') return "ad klasör ayırıcı içeriyor";
        if (is_control(c)) return "ad denetim karakteri içeriyor";
        if (c < 0x80 &&
            std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) {
            return std::string("ad dosya adında kullanılamayan '") + static_cast<char>(c) +
                   "' karakterini içeriyor";
        }
        i += n;
    }
    // The rest concerns the file name as a whole, which always ends in "_Karne.pdf": "Ali " or
    // "CON" give the ordinary names "Ali _Karne.pdf" and "CON_Karne.pdf", while "CON.x" gives
    // "CON.x_Karne.pdf", which Windows refuses like any "CON.<extension>".
    const std::string file_name = std::string(ad) + std::string(card_suffix);
    if (reserved_device_name(file_name)) return "ad Windows'ta ayrılmış bir aygıt adı";
    if (file_name.size() > max_file_name_bytes) return "ad çok uzun";
    return "";
}

std::string karne_dosya_yolu(const std::string& ogrenci_adi) {
    std::string sorun = karne_adi_sorunu(ogrenci_adi);
    if (!sorun.empty()) {
        throw std::runtime_error("\"" + printable(ogrenci_adi) +
                                 "\" adlı öğrencinin karnesi oluşturulamadı: " + sorun);
    }
    return std::string(store::karne_klasoru) + "/" + ogrenci_adi + std::string(card_suffix);
}

}  // namespace orvelin::reports
