#include "mail/smtp_client.h"

#include "mail/mail_error.h"

namespace orvelin::mail {

std::unique_ptr<SmtpSession> open_smtp_session(const SmtpOptions& options, const std::string& user,
                                               const std::string& password) {
    (void)options;
    (void)user;
    (void)password;
    throw MailError("not built yet");
}

}  // namespace orvelin::mail
