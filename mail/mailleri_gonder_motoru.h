#pragma once
// "Karneleri Velilere Gönder": every existing report card to its student's parent, all over one
// authenticated submission connection, ending with exactly one box.

#include <functional>
#include <memory>
#include <string>

#include "common/settings.h"
#include "common/window.h"
#include "mail/smtp_client.h"

namespace orvelin::mail {

// Opens the logged-in session with the sender text as user name and the password.
using SessionOpener = std::function<std::unique_ptr<SmtpSession>(const std::string& user,
                                                                 const std::string& password)>;

// The button's command: the session goes to settings.smtp_host and smtp_port.
void mailleri_gonder_motoru(Window& w, const Settings& settings);

// The same with the session opened by `open` (tests pass a recording fake).
void mailleri_gonder_motoru(Window& w, const SessionOpener& open);

}  // namespace orvelin::mail
