#include "mail/mailing_plan.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/file_io.h"
#include "mail/address_list.h"
#include "mail/delivery_log.h"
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
    int sira = 1;      // the card's number among names that differ only in case
};

// The whole student list.
std::vector<Listed> read_student_list() {
    const store::SheetTable table = store::read_sheet_table(store::file_path, "ogrenci_listesi");
    const std::size_t name_column = table.column_index(std::size_t{0});
    const std::size_t mail_column = table.column_index(std::size_t{1});
    std::vector<Listed> list;
    list.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.is_blank(i)) continue;  // not a student
        list.push_back({store::text_form(table.cell(i, name_column)),
                        store::text_form(table.cell(i, mail_column))});
    }
    // The card batch numbered the cards of names that differ only in case in list order.
    std::vector<std::string> names;
    for (const Listed& ogrenci : list) names.push_back(ogrenci.name);
    const std::vector<int> siralar = store::card_numbers(names);
    for (std::size_t i = 0; i < list.size(); ++i) list[i].sira = siralar[i];
    return list;
}

// The card path of a listed name with its card number, or "" when no card can exist for it: the
// card batch refuses names that cannot be a file name inside the card folder, so such a name
// never leads outside.
std::string card_path_if_present(const std::string& name, int sira) {
    if (sira == 0 || !store::card_name_problem(name, sira).empty()) return {};
    std::string path = store::karne_dosya_yolu(name, sira);
    std::error_code ec;
    if (!std::filesystem::exists(utf8_path(path), ec) || ec) return {};
    return path;
}

WholeFile read_card(const std::string& name, const std::string& path) {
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
    return std::move(*file);
}

bool holds_control(const std::string& text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Why the parent mail text cannot be used, or "".
std::string mail_problem(const std::string& mail) {
    if (holds_control(mail)) return "veli mailinde satır sonu ya da denetim karakteri var";
    const auto entries = parse_address_list(mail);
    if (entries.empty()) return "kullanılamayan adres: \"" + mail + "\"";
    for (const auto& entry : entries) {
        if (const std::string problem = address_problem(entry.address); !problem.empty())
            return "kullanılamayan adres: \"" + entry.address + "\" (" + problem + ")";
    }
    return {};
}

bool blank_mail(const std::string& mail) {
    return mail == "nan" || mail.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

void check_sender(const std::string& gonderen) {
    if (holds_control(gonderen))
        throw MailError(
            "\"Gmail Adresiniz\" alanındaki gönderen adresi geçersiz: satır sonu ya da başka bir "
            "denetim karakteri içeriyor. Hiçbir mail gönderilmedi.");
    // The first address is the sender; one the connection could not carry would otherwise be
    // refused at the first student and blamed on that student.
    const auto senders = parse_address_list(gonderen);
    const std::string problem =
        senders.empty() ? "" : address_character_problem(senders.front().address);
    if (!problem.empty())
        throw MailError("\"Gmail Adresiniz\" alanındaki gönderen adresi kullanılamıyor (" +
                        problem + "). Hiçbir mail gönderilmedi.");
}

MailingPlan plan_mailing(const std::string& gonderen) {
    MailingPlan plan;
    for (const Listed& ogrenci : read_student_list()) {
        // A mail text without "@" has no parent address: the student is left out, as ever.
        if (ogrenci.mail.find('@') == std::string::npos) {
            plan.skipped.push_back(
                {ogrenci.name, blank_mail(ogrenci.mail)
                                   ? "veli maili yok"
                                   : "kullanılamayan adres: \"" + ogrenci.mail + "\""});
            continue;
        }
        const std::string path = card_path_if_present(ogrenci.name, ogrenci.sira);
        if (path.empty()) {
            plan.skipped.push_back({ogrenci.name, "karnesi yok"});
            continue;
        }
        if (std::string problem = mail_problem(ogrenci.mail); !problem.empty()) {
            plan.skipped.push_back({ogrenci.name, std::move(problem)});
            continue;
        }
        const WholeFile card = read_card(ogrenci.name, path);
        const std::string_view bytes(card.bytes.get(), card.size);
        PlannedMail mail;
        mail.name = ogrenci.name;
        mail.to = ogrenci.mail;
        mail.card_file = path.substr(path.find_last_of('/') + 1);
        mail.sha256 = sha256_hex(bytes);
        try {
            mail.message = build_card_message({gonderen, ogrenci.mail, ogrenci.name, bytes});
        } catch (const MailError& e) {
            plan.skipped.push_back(
                {ogrenci.name, std::string("kullanılamayan adres: ") + e.what()});
            continue;
        }
        plan.mails.push_back(std::move(mail));
    }
    return plan;
}

std::string summary_text(const MailingPlan& plan, std::size_t already_sent) {
    std::string text = std::to_string(plan.mails.size()) + " veliye karne gönderilecek.";
    if (already_sent > 0)
        text += "\n" + std::to_string(already_sent) +
                " veli aynı karneyi daha önce aldığı için yeniden gönderilmeyecek.";
    if (!plan.skipped.empty()) {
        text +=
            "\n\nKarne gönderilmeyecek öğrenciler (" + std::to_string(plan.skipped.size()) + "):";
        for (std::size_t i = 0; i < plan.skipped.size() && i < max_listed; ++i)
            text += "\n• " + plan.skipped[i].name + ": " + plan.skipped[i].reason;
        if (plan.skipped.size() > max_listed)
            text += "\n• ve " + std::to_string(plan.skipped.size() - max_listed) + " tane daha";
    }
    return text;
}

}  // namespace orvelin::mail
