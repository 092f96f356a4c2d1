#pragma once
// What a press of the mail button would do, worked out before any connection: the message for
// every student whose parent gets a card, and every student who gets none, with the reason.

#include <cstddef>
#include <string>
#include <vector>

namespace orvelin::mail {

struct PlannedMail {
    std::string name;       // text form of column A
    std::string to;         // the parent mail text as listed
    std::string card_file;  // the card's file name, without its folder
    std::string sha256;     // of the card's bytes
    std::string message;    // the whole message, ready for the wire
};

struct SkippedStudent {
    std::string name;
    std::string reason;  // "karnesi yok", "veli maili yok", "kullanılamayan adres: ..."
};

struct MailingPlan {
    std::vector<PlannedMail> mails;  // in list order
    std::vector<SkippedStudent> skipped;
};

// Reads the student list and the cards. `gonderen` must have passed check_sender.
MailingPlan plan_mailing(const std::string& gonderen);

// Throws MailError naming the sender field when the sender text cannot be used.
void check_sender(const std::string& gonderen);

// The text of the "Gönderim Özeti" box: how many parents get a card, how many were left out
// because they already got it, and the students who get none with the reason (at most
// max_listed of them by name).
inline constexpr std::size_t max_listed = 15;
std::string summary_text(const MailingPlan& plan, std::size_t already_sent);

}  // namespace orvelin::mail
