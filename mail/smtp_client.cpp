#include "mail/smtp_client.h"

#include <QHostInfo>
#include <algorithm>
#include <sstream>

#include "mail/address_list.h"
#include "mail/mail_error.h"
#include "mail/smtp_auth.h"
#include "mail/smtp_connection.h"

namespace orvelin::mail {
namespace {

// What the server offered in its EHLO reply.
struct Extensions {
    bool starttls = false;
    bool size = false;
    std::vector<std::string> auth;
};

// ASCII letters only: the C library's toupper follows the process locale, which Qt sets from
// the system, and a Turkish one would turn "i" into a letter outside ASCII.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool ascii_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

Extensions parse_extensions(const SmtpReply& reply) {
    Extensions ext;
    // The first line is the server's name; each further line is one extension.
    for (std::size_t i = 1; i < reply.lines.size(); ++i) {
        std::istringstream words(upper(reply.lines[i]));
        std::string keyword;
        words >> keyword;
        if (keyword == "STARTTLS") ext.starttls = true;
        if (keyword == "SIZE") ext.size = true;
        if (keyword == "AUTH" || keyword.rfind("AUTH=", 0) == 0) {
            if (keyword.size() > 5) ext.auth.push_back(keyword.substr(5));
            for (std::string m; words >> m;) ext.auth.push_back(m);
        }
    }
    return ext;
}

bool is_domain_name(const std::string& name) {
    return !name.empty() && name.find('.') != std::string::npos && name.front() != '.' &&
           name.back() != '.' && std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return ascii_alnum(c) || c == '-' || c == '.';
           });
}

// The machine's fully qualified name, or its address in brackets when it has none.
std::string ehlo_name(const SmtpConnection& connection) {
    std::string name = QHostInfo::localHostName().toStdString();
    const std::string domain = QHostInfo::localDomainName().toStdString();
    if (name.find('.') == std::string::npos && !domain.empty()) name += "." + domain;
    return is_domain_name(name) ? name : connection.local_address_literal();
}

// An address as it may go into MAIL or RCPT: printable ASCII without blanks or brackets.
// Addresses with letters outside ASCII (SMTPUTF8) are not supported.
std::string checked_address(const std::string& address) {
    for (const unsigned char c : address) {
        if (c >= 0x80)
            throw MailError(
                "Adreste Türkçe ya da başka ASCII dışı harf var; bu adres "
                "desteklenmiyor: " +
                address);
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>')
            throw MailError("Adres geçersiz (boşluk, ayraç ya da denetim karakteri içeriyor).");
    }
    return address;
}

// The message as it goes after DATA: CR LF line ends everywhere (a bare CR or LF would let a
// line pass for the end of the data at some servers), a dot doubled at the start of every line,
// then the closing dot line. A message already in that form, as the card messages are, goes
// as it is; another is copied a line at a time (the card's base64 makes a message of tens of
// kilobytes, sent once per parent).
struct DataLines {
    std::string_view as_is;  // the message, when it is fit for the wire as it is
    std::string copy;        // else the message made fit for it
    std::size_t size = 0;    // of the message with CR LF line ends, before the dots are doubled
    // What goes after DATA, before the closing dot line.
    std::string_view wire() const { return as_is.empty() ? std::string_view(copy) : as_is; }
};

// Whether `message` holds only whole lines ending in CR LF, without another CR or LF and
// without a line that starts with a dot.
bool fit_for_wire(std::string_view message) {
    if (message.empty()) return false;
    for (std::size_t start = 0; start < message.size();) {
        if (message[start] == '.') return false;
        const std::size_t lf = message.find('\n', start);
        if (lf == std::string_view::npos || lf == start || message[lf - 1] != '\r') return false;
        if (message.substr(start, lf - 1 - start).find('\r') != std::string_view::npos)
            return false;
        start = lf + 1;
    }
    return true;
}

DataLines data_lines(std::string_view message) {
    DataLines out;
    if (fit_for_wire(message)) {
        out.as_is = message;
        out.size = message.size();
        return out;
    }
    out.copy.reserve(message.size() + message.size() / 32 + 8);
    std::size_t doubled = 0;
    const auto add_line = [&](std::string_view line) {
        if (!line.empty() && line.front() == '.') {
            out.copy += '.';
            ++doubled;
        }
        out.copy.append(line);
        out.copy += "\r\n";
    };
    while (!message.empty()) {
        const std::size_t lf = message.find('\n');
        std::string_view piece = message.substr(0, lf);
        if (lf != std::string_view::npos && !piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);  // CR LF ends one line
        // A CR that is not part of CR LF ends a line of its own.
        for (std::size_t cr; (cr = piece.find('\r')) != std::string_view::npos;) {
            add_line(piece.substr(0, cr));
            piece.remove_prefix(cr + 1);
        }
        if (lf == std::string_view::npos) {
            if (!piece.empty()) add_line(piece);
            break;
        }
        add_line(piece);
        message.remove_prefix(lf + 1);
    }
    if (out.copy.empty()) out.copy = "\r\n";
    out.size = out.copy.size() - doubled;
    return out;
}

class QtSmtpSession final : public SmtpSession {
  public:
    QtSmtpSession(const SmtpOptions& options, const std::string& user, const std::string& password)
        : connection_(options) {
        connection_.connect();
        expect(connection_.read_reply(), 220, "Sunucu bağlantıyı kabul etmedi: ");
        const std::string name = ehlo_name(connection_);
        if (!ehlo(name).starttls)
            throw MailError("Sunucu STARTTLS sunmuyor; bağlantı güvenli değil.");
        connection_.send_line("STARTTLS");
        expect(connection_.read_reply(), 220, "Sunucu STARTTLS isteğini reddetti: ");
        connection_.start_tls();
        // What the server said before the handshake no longer counts.
        extensions_ = ehlo(name);
        authenticate(connection_, extensions_.auth, user, password);
    }

    int send(const std::string& from_text, const std::string& to_text,
             const std::string& message) override {
        if (failed_) throw MailError("Bağlantı önceki bir hatadan sonra kullanılamaz.");
        failed_ = true;  // until this message is through
        const auto senders = parse_address_list(from_text);
        const std::string from = senders.empty() ? "" : checked_address(senders.front().address);
        std::vector<std::string> recipients;
        for (const auto& entry : parse_address_list(to_text))
            recipients.push_back(checked_address(entry.address));
        if (recipients.empty()) throw MailError("Alıcı adresi yok.");

        const DataLines data = data_lines(message);
        std::string mail = "MAIL FROM:<" + from + ">";
        if (extensions_.size) mail += " SIZE=" + std::to_string(data.size);
        connection_.send_line(mail);
        expect(connection_.read_reply(), 250, "Gönderen adresi reddedildi: ");

        std::size_t accepted = 0;
        SmtpReply refusal;
        for (const auto& to : recipients) {
            connection_.send_line("RCPT TO:<" + to + ">");
            SmtpReply reply = connection_.read_reply();
            if (reply.code == 250 || reply.code == 251)
                ++accepted;
            else
                refusal = std::move(reply);
        }
        if (accepted == 0)
            throw MailError("Alıcı adresi reddedildi: " + connection_.quoted(refusal));

        connection_.send_line("DATA");
        expect(connection_.read_reply(), 354, "Sunucu iletiyi kabul etmedi: ");
        connection_.send_raw({data.wire(), ".\r\n"});
        const SmtpReply accepted_reply = connection_.read_reply();
        expect(accepted_reply, 250, "Sunucu iletiyi kabul etmedi: ");
        failed_ = false;
        return accepted_reply.code;
    }

    void quit() override {
        if (failed_) return;  // a failed session is dropped without QUIT
        failed_ = true;
        // Every message was accepted already; a server that leaves QUIT unanswered changes
        // nothing about that, so its silence is no failure.
        try {
            connection_.send_line("QUIT");
            connection_.read_reply();
        } catch (const MailError&) {
        }
        connection_.close_politely();
    }

  private:
    Extensions ehlo(const std::string& name) {
        connection_.send_line("EHLO " + name);
        const SmtpReply reply = connection_.read_reply();
        expect(reply, 250, "Sunucu EHLO selamını reddetti: ");
        return parse_extensions(reply);
    }

    void expect(const SmtpReply& reply, int code, const std::string& prefix) {
        if (reply.code != code) throw MailError(prefix + connection_.quoted(reply));
    }

    SmtpConnection connection_;
    Extensions extensions_;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<SmtpSession> open_smtp_session(const SmtpOptions& options, const std::string& user,
                                               const std::string& password) {
    return std::make_unique<QtSmtpSession>(options, user, password);
}

}  // namespace orvelin::mail
