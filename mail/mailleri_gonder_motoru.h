#pragma once
// "Karneleri Velilere Gönder": every existing report card to its student's parent, all over one
// authenticated submission connection. Before connecting the teacher sees what will be sent
// (and is asked about parents who already got the same card); the messages go out on a
// thread of their own while the window shows the count; every accepted message gets its line
// in the delivery log; one box ends the run.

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
