#include <openssl/evp.h>

#include "mail/mail_error.h"
#include "mail/sha256.h"

namespace orvelin::mail {

// OpenSSL's SHA-256 uses the processor's SHA instructions where it has them: several times
// faster than the toolkit's portable code for a class's cards.
std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw MailError("Karnenin SHA-256 özeti hesaplanamadı.");
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace orvelin::mail
