#pragma once
// Card files are named after the student; a name becomes a file name only after this check.

#include <string>
#include <string_view>

namespace orvelin::reports {

// Why `ogrenci_adi` + "_Karne.pdf" cannot be a card file name inside the card folder on Linux
// or Windows, or "" when it can: a folder separator (either slash), a control character, text
// that is not UTF-8, one of <>:"|?*, a file name that Windows reserves for a device (CON, PRN,
// AUX, NUL, COM0-9, LPT0-9, ... before an extension, any case), or one longer than 255 bytes.
std::string karne_adi_sorunu(std::string_view ogrenci_adi);

// The card path "Ciktilar/karneler/" + ogrenci_adi + "_Karne.pdf". Throws std::runtime_error
// with a text naming the student when the name cannot be a file name.
std::string karne_dosya_yolu(const std::string& ogrenci_adi);

}  // namespace orvelin::reports
