#include "mail/mime.h"

#include "mail/mail_error.h"

namespace orvelin::mail {

std::string build_card_message(const CardMail& mail) {
    (void)mail;
    throw MailError("not built yet");
}

}  // namespace orvelin::mail
