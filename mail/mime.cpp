#include "mail/mime.h"

#include <random>

#include "common/utf8.h"
#include "mail/address_list.h"
#include "mail/mail_error.h"
#include "mail/mime_encoding.h"
#include "store/card_file_name.h"

namespace orvelin::mail {
namespace {

// CR, LF, the other C0 controls, DEL and the C1 controls; text that is not UTF-8 counts too,
// since it could not be encoded faithfully.
bool holds_control_or_bad_byte(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(text, i, c);
        if (n == 0 || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
        i += n;
    }
    return false;
}

std::string body_text(const std::string& name) {
    return "Sayın Velimiz,\n\nÖğrencimiz " + name +
           " için hazırlanan okuma performans karnesi ektedir.\n\nİyi çalışmalar.";
}

// A fresh random boundary. Base64 bodies never hold "_" or ".", so a clash is only possible
// through a header of a part; the caller still checks those. The generator is seeded once per
// thread: a boundary must not repeat within a message, it is no secret.
std::string random_boundary() {
    static constexpr char hex[] = "0123456789abcdef";
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::string boundary = "=_orvelin_";
    for (int i = 0; i < 32; ++i) boundary += hex[random() % 16];
    return boundary + "_.";
}

std::string disposition_header(const std::string& file_name) {
    std::vector<std::string> atoms{"attachment;"};
    auto sections = filename_parameter(file_name);
    for (std::size_t i = 0; i < sections.size(); ++i)
        atoms.push_back(sections[i] + (i + 1 < sections.size() ? ";" : ""));
    return folded_header("Content-Disposition", atoms);
}

}  // namespace

std::string build_card_message(const CardMail& mail) {
    if (holds_control_or_bad_byte(mail.from))
        throw MailError(
            "Gönderen adresi geçersiz: satır sonu ya da başka bir denetim karakteri içeriyor.");
    if (holds_control_or_bad_byte(mail.to))
        throw MailError(
            "Veli maili geçersiz: satır sonu ya da başka bir denetim karakteri içeriyor.");

    // The parts' headers; their bodies are base64, which never holds the boundary.
    const std::string text_part_header =
        "Content-Type: text/plain; charset=\"utf-8\"\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "\r\n";
    const std::string text_body = body_text(mail.name);
    const std::string card_part_header =
        "Content-Type: application/octet-stream\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Transfer-Encoding: base64\r\n" +
        disposition_header(store::card_file_name(mail.name)) + "\r\n";
    std::string boundary;
    do {
        boundary = random_boundary();
    } while (text_part_header.find(boundary) != std::string::npos ||
             card_part_header.find(boundary) != std::string::npos);

    std::string headers =
        folded_header("Content-Type", {"multipart/mixed;", "boundary=\"" + boundary + "\""});
    headers += "MIME-Version: 1.0\r\n";
    headers += address_header("From", mail.from);
    // A list separated by semicolons goes out with commas, the separator of a To header.
    headers += address_header(
        "To", mail.to.find(';') == std::string::npos ? mail.to : comma_list(mail.to));
    headers += text_header("Subject", "Kitap Okuma Karnesi - " + mail.name);

    // Built in one buffer of its final size: the card's base64 makes tens of kilobytes.
    const std::string separator = "\r\n--" + boundary + "\r\n";
    std::string message;
    message.reserve(headers.size() + 3 * separator.size() + 2 + text_part_header.size() +
                    base64_lines_size(text_body.size()) + card_part_header.size() +
                    base64_lines_size(mail.card_bytes.size()));
    message += headers;
    message += separator;
    message += text_part_header;
    append_base64_lines(message, text_body);
    message += separator;
    message += card_part_header;
    append_base64_lines(message, mail.card_bytes);
    message += "\r\n--" + boundary + "--\r\n";
    return message;
}

}  // namespace orvelin::mail
