#include "mail/mailleri_gonder_motoru.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "common/file_io.h"
#include "mail/mail_error.h"
#include "mail/mime.h"
#include "store/card_file_name.h"
#include "store/cell.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::mail {
namespace {

struct Listed {
    std::string name;  // text form of column A ("nan" when empty)
    std::string mail;  // text form of column B, untrimmed
};

// The whole student list, read before any connection is opened.
std::vector<Listed> read_student_list() {
    const store::SheetTable table = store::read_sheet_table(store::file_path, "ogrenci_listesi");
    const std::size_t name_column = table.column_index(std::size_t{0});
    const std::size_t mail_column = table.column_index(std::size_t{1});
    std::vector<Listed> list;
    list.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        list.push_back({store::text_form(table.cell(i, name_column)),
                        store::text_form(table.cell(i, mail_column))});
    }
    return list;
}

// The card path of a listed name with its card number, or "" when no card can exist for it: the
// card batch refuses names that cannot be a file name inside the card folder, so such a name
// never leads outside.
std::string card_path_if_present(const std::string& name, int number) {
    if (number == 0 || !store::card_name_problem(name, number).empty()) return {};
    std::string path = store::karne_dosya_yolu(name, number);
    std::error_code ec;
    if (!std::filesystem::exists(utf8_path(path), ec) || ec) return {};
    return path;
}

std::string read_card(const std::string& name, const std::string& path) {
    const std::string failure = "\"" + name + "\" adlı öğrencinin karnesi okunamadı";
    // A card is a few tens of kilobytes; anything near this size is not one of ours.
    constexpr std::uint64_t largest_card = 64u << 20;
    std::optional<WholeFile> file;
    try {
        file = read_file_whole(utf8_path(path), largest_card);
    } catch (const std::exception& e) {
        throw MailError(failure + ": " + e.what());  // the text names the file
    }
    if (!file) throw MailError(failure + " (dosya çok büyük): " + path);
    return std::string(file->bytes.get(), file->size);
}

// The message for one student. A sender or mail text that could forge header lines (CR, LF or
// another control character) ends the mailing here, naming the student, before anything is
// sent to that address.
std::string card_message(const std::string& gonderen, const Listed& ogrenci,
                         const std::string& path) {
    const CardMail mail{gonderen, ogrenci.mail, ogrenci.name, read_card(ogrenci.name, path)};
    try {
        return build_card_message(mail);
    } catch (const MailError& e) {
        throw MailError(
            "Gönderim durduruldu, \"" + ogrenci.name +
            "\" adlı öğrencinin velisine ve sonrakilere mail gönderilmedi: " + e.what());
    }
}

void send_all(Window& w, const SessionOpener& open) {
    const std::string gonderen = w.gmail_text();
    const std::string sifre = w.sifre_text();
    const std::vector<Listed> ogrenciler = read_student_list();
    // The card batch numbered the cards of names that differ only in case in list order.
    std::vector<std::string> names;
    for (const Listed& ogrenci : ogrenciler) names.push_back(ogrenci.name);
    const std::vector<int> numbers = store::card_numbers(names);

    std::unique_ptr<SmtpSession> session = open(gonderen, sifre);
    if (!session) throw MailError("Posta sunucusuna bağlanılamadı.");
    for (std::size_t i = 0; i < ogrenciler.size(); ++i) {
        const Listed& ogrenci = ogrenciler[i];
        if (ogrenci.mail.find('@') == std::string::npos) continue;
        const std::string path = card_path_if_present(ogrenci.name, numbers[i]);
        if (path.empty()) continue;
        session->send(gonderen, ogrenci.mail, card_message(gonderen, ogrenci, path));
    }
    session->quit();
}

}  // namespace

void mailleri_gonder_motoru(Window& w, const SessionOpener& open) {
    std::string failure;
    try {
        send_all(w, open);  // a failure drops the session without QUIT before the box shows
    } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) failure = "Beklenmeyen hata";
    } catch (...) {
        failure = "Beklenmeyen hata";
    }
    if (failure.empty())
        w.show_info("Bitti", "Tüm profesyonel karneler velilere uçuruldu!");
    else
        w.show_error("Hata", failure);
}

void mailleri_gonder_motoru(Window& w, const Settings& settings) {
    SmtpOptions options;
    options.host = settings.smtp_host;
    if (settings.smtp_port > 0) options.port = settings.smtp_port;
    options.extra_ca_file = settings.extra_ca_file;
    if (settings.network_timeout_ms > 0) options.timeout_ms = settings.network_timeout_ms;
    mailleri_gonder_motoru(w, [&options](const std::string& user, const std::string& password) {
        return open_smtp_session(options, user, password);
    });
}

}  // namespace orvelin::mail
