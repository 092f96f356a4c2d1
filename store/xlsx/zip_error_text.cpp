/*
 * Turns a libzip failure into Turkish words in two steps: the code selects a fixed phrase, and the
 * overload for a whole error object adds the operating system's reason if there is one. The
 * results are strings of their own, so they stay valid after the error or its archive is freed.
 */
#include "store/xlsx/zip_error_text.h"

#include "common/system_error_text.h"

namespace orvelin::store::xlsx {

std::string zip_error_words(int code) {
    switch (code) {
        case ZIP_ER_MULTIDISK:
            return "birden çok parçaya bölünmüş zip dosyası";
        case ZIP_ER_RENAME:
            return "geçici dosyanın adı değiştirilemedi";
        case ZIP_ER_CLOSE:
            return "dosya kapatılamadı";
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL:
            return "dosyada konum bulunamadı";
        case ZIP_ER_READ:
            return "okuma hatası";
        case ZIP_ER_WRITE:
            return "yazma hatası";
        case ZIP_ER_CRC:
            return "sağlama toplamı tutmuyor";
        case ZIP_ER_NOENT:
            return "böyle bir dosya ya da bölüm yok";
        case ZIP_ER_EXISTS:
            return "aynı adda iki bölüm var";
        case ZIP_ER_OPEN:
            return "dosya açılamadı";
        case ZIP_ER_TMPOPEN:
            return "geçici dosya oluşturulamadı";
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
            return "sıkıştırılmış veri bozuk";
        case ZIP_ER_MEMORY:
            return "bellek yetmedi";
        case ZIP_ER_COMPNOTSUPP:
            return "desteklenmeyen bir sıkıştırma yöntemi";
        case ZIP_ER_EOF:
            return "dosya beklenenden önce bitiyor";
        case ZIP_ER_NOZIP:
            return "zip dosyası değil";
        case ZIP_ER_INCONS:
            return "zip dizini tutarsız";
        // Unsupported encryption, a missing password and a wrong one share a phrase, as each means
        // the content is encrypted.
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return "dosya parolayla şifrelenmiş";
        case ZIP_ER_RDONLY:
            return "salt okunur";
        // Keeps the number, so an unlisted code can still be identified: 99 gives "zip hatası 99".
        default:
            return "zip hatası " + std::to_string(code);
    }
}

std::string zip_error_words(zip_error_t* error) {
    std::string words = zip_error_words(zip_error_code_zip(error));
    // Only for ZIP_ET_SYS is the second code an errno value; for other types it must not be looked
    // up as one. Zero names no cause, so the phrase then stands alone.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        words += ": " + system_error_text(zip_error_code_system(error));
    return words;
}

}  // namespace orvelin::store::xlsx
