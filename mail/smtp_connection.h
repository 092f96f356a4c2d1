#pragma once
// The line dialogue of an SMTP session over one QSslSocket: commands out, replies in, the
// STARTTLS upgrade. Every wait is bounded by the time-out; every failure is a MailError.

#include <QSslSocket>
#include <string>
#include <string_view>
#include <vector>

#include "mail/smtp_client.h"

namespace orvelin::mail {

struct SmtpReply {
    int code = 0;                    // 0 when the first line does not start with three digits
    std::vector<std::string> lines;  // each line without its code and separator
};

class SmtpConnection {
  public:
    explicit SmtpConnection(const SmtpOptions& options);
    ~SmtpConnection();  // closes without a word to the server
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    void connect();
    SmtpReply read_reply();
    void send_line(std::string_view line);  // adds CR LF
    void send_raw(std::string_view bytes);
    // TLS 1.2 or newer, the system trust store plus the extra CA file, the host name checked.
    void start_tls();
    void close_politely();  // after QUIT: let the socket finish and close

    // The server's own code and words, fit for an error text: controls removed and every
    // secret that went out (set with add_secret) blanked, so that no AUTH data is echoed.
    std::string quoted(const SmtpReply& reply) const;
    void add_secret(std::string secret);

    std::string local_address_literal() const;

  private:
    void write_all();
    [[noreturn]] void fail_waiting() const;

    SmtpOptions options_;
    QSslSocket socket_;
    std::vector<std::string> secrets_;
};

}  // namespace orvelin::mail
