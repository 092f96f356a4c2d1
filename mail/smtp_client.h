#pragma once
// A blocking SMTP submission client: STARTTLS is required, then AUTH, then any number of
// messages over the one connection. Every wait is bounded by the time-out. Blocking: it needs a
// QCoreApplication object but no running event loop.

#include <memory>
#include <string>

namespace orvelin::mail {

struct SmtpOptions {
    std::string host;  // also the name the certificate must carry
    int port = 587;
    std::string extra_ca_file;  // added to the system trust store when not empty
    int timeout_ms = 30000;     // bounds every wait
};

// One authenticated submission connection.
class SmtpSession {
  public:
    virtual ~SmtpSession() = default;
    // MAIL FROM (address of from_text, SIZE when offered), one RCPT per address of to_text
    // (comma or semicolon list; "Name <a@b>" gives a@b), DATA with dot-stuffing. Returns the
    // code of the server's reply that accepted the message. Throws MailError.
    virtual int send(const std::string& from_text, const std::string& to_text,
                     const std::string& message) = 0;
    // QUIT, then close; nothing after a failure. A QUIT left unanswered is no failure, since
    // every message was accepted before it.
    virtual void quit() = 0;
};

// Connect, greeting 220, EHLO, STARTTLS (required), TLS >= 1.2 with chain + host name checks,
// EHLO, AUTH CRAM-MD5 / PLAIN / LOGIN as offered. Throws MailError. Dropping the session
// without quit() closes the connection without QUIT.
std::unique_ptr<SmtpSession> open_smtp_session(const SmtpOptions& options, const std::string& user,
                                               const std::string& password);

}  // namespace orvelin::mail
