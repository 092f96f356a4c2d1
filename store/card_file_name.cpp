#include "store/card_file_name.h"

#include <unicode/uchar.h>

#include <array>
#include <map>
#include <stdexcept>

#include "common/utf8.h"
#include "store/paths.h"

namespace orvelin::store {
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

// The name with case set aside: every letter in its simple upper-case form, folded, and the
// four Turkish i's (I, ı, İ, i) as one; so at least every two names one disk takes as the same
// file get the same key.
std::u32string case_key(std::string_view name) {
    std::u32string key;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(name, i, c);
        if (n == 0) return {};  // such a name takes no number
        if (c == U'I' || c == U'\u0131' || c == U'\u0130') {
            c = U'i';
        } else {
            c = static_cast<char32_t>(
                u_foldCase(u_toupper(static_cast<UChar32>(c)), U_FOLD_CASE_DEFAULT));
        }
        key += c;
        i += n;
    }
    return key;
}

}  // namespace

std::string card_file_name(std::string_view student_name, int number) {
    std::string name(student_name);
    if (number <= 1) return name + std::string(card_suffix);
    return name + "_Karne_" + std::to_string(number) + ".pdf";
}

std::string card_name_problem(std::string_view ad, int number) {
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
    const std::string file_name = card_file_name(ad, number);
    if (reserved_device_name(file_name)) return "ad Windows'ta ayrılmış bir aygıt adı";
    if (file_name.size() > max_file_name_bytes) return "ad çok uzun";
    return "";
}

std::string karne_dosya_yolu(const std::string& ogrenci_adi, int number) {
    std::string sorun = card_name_problem(ogrenci_adi, number);
    if (!sorun.empty()) {
        throw std::runtime_error("\"" + printable(ogrenci_adi) +
                                 "\" adlı öğrencinin karnesi oluşturulamadı: " + sorun);
    }
    return std::string(karne_klasoru) + "/" + card_file_name(ogrenci_adi, number);
}

std::vector<int> card_numbers(const std::vector<std::string>& student_names) {
    std::vector<int> numbers(student_names.size(), 0);
    std::map<std::string, int> number_of_name;     // a name listed again keeps its number
    std::map<std::u32string, int> names_with_key;  // names met so far under one key
    for (std::size_t i = 0; i < student_names.size(); ++i) {
        const std::string& name = student_names[i];
        if (!card_name_problem(name).empty()) continue;
        auto known = number_of_name.find(name);
        if (known == number_of_name.end()) {
            const int number = ++names_with_key[case_key(name)];
            known = number_of_name.emplace(name, number).first;
        }
        numbers[i] = known->second;
    }
    return numbers;
}

}  // namespace orvelin::store
