#pragma once
// The line dialogue of an SMTP session over one QSslSocket: commands out, replies in, the
// STARTTLS upgrade. Every wait is bounded by the time-out; every failure is a MailError.

#include <QSslSocket>
#include <initializer_list>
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
    // The pieces one after the other, handed to the system together.
    void send_raw(std::initializer_list<std::string_view> pieces);
    // TLS 1.2 or newer, the system trust store plus the extra CA file, the host name checked.
    void start_tls();
    void close_politely();  // after QUIT: let the socket finish and close

    // The server's own code and words, fit for an error box: at most a few lines, each cut to
    // a readable length, controls removed, and every secret that went out (add_secret)
    // blanked, so that no AUTH data is echoed. Before TLS anyone on the path could have
    // written the words, so only the code is given then.
    std::string quoted(const SmtpReply& reply) const;
    // An AUTH string we sent: blanked wherever it appears in a quoted reply.
    void add_secret(std::string secret);
    // The password: blanked only where it stands as a whole word, so that a short password
    // cannot be given away by the letters blanked around it.
    void add_password(std::string password);

    std::string local_address_literal() const;

  private:
    void write_all();
    [[noreturn]] void fail_waiting() const;

    SmtpOptions options_;
    QSslSocket socket_;
    std::vector<std::string> secrets_;
    std::string password_;
    bool secured_ = false;  // the TLS handshake is done
};

}  // namespace orvelin::mail
