#pragma once
// SMTP AUTH: CRAM-MD5, then PLAIN, then LOGIN, as far as the server offers them.

#include <string>
#include <vector>

#include "mail/smtp_connection.h"

namespace orvelin::mail {

// Logs in with the first offered mechanism that the server accepts; when every offered one is
// refused, the last refusal (its code and words) is the MailError. `offered` holds the
// mechanism names of the EHLO reply.
void authenticate(SmtpConnection& connection, const std::vector<std::string>& offered,
                  const std::string& user, const std::string& password);

}  // namespace orvelin::mail
