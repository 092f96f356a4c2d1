/*
 * Carries one SMTP dialogue over a blocking QSslSocket and words its failures for the user.
 * connect opens the socket in the clear, send_line and read_reply then alternate, and start_tls
 * upgrades the same socket between two exchanges. What quoted may show of a reply depends on
 * shared state: secured_, set by the handshake, and secrets_ and password_, which callers must
 * fill before they quote.
 */
#include "mail/smtp_connection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QStringList>
#include <algorithm>

#include "common/utf8.h"
#include "mail/mail_error.h"

namespace orvelin::mail {
namespace {

constexpr qint64 max_reply_line = 64 * 1024;

std::string to_std(const QString& text) { return text.toStdString(); }

}  // namespace

SmtpConnection::SmtpConnection(const SmtpOptions& options) : options_(options) {}

SmtpConnection::~SmtpConnection() { socket_.abort(); }

void SmtpConnection::connect() {
    if (!QSslSocket::supportsSsl())
        throw MailError("Bu bilgisayarda TLS desteği bulunamadı; güvenli bağlantı kurulamaz.");
    socket_.connectToHost(QString::fromStdString(options_.host),
                          static_cast<quint16>(options_.port));
    if (socket_.waitForConnected(options_.timeout_ms)) return;
    // A wait that ran out can leave the socket still looking up or connecting, so any state but
    // unconnected counts as a time-out. A refused connection ends unconnected and gets the
    // socket's own words.
    if (socket_.error() == QAbstractSocket::SocketTimeoutError ||
        socket_.state() != QAbstractSocket::UnconnectedState)
        throw MailError("Sunucu yanıt vermedi (zaman aşımı).");
    throw MailError("Sunucuya bağlanılamadı (" + options_.host + ":" +
                    std::to_string(options_.port) + "): " + to_std(socket_.errorString()));
}

void SmtpConnection::fail_waiting() const {
    // Readers and writers come here after a failed wait, and the state tells the two causes apart:
    // no longer connected means the server hung up, still connected means the time ran out.
    if (socket_.state() != QAbstractSocket::ConnectedState)
        throw MailError("Sunucu bağlantıyı beklenmedik biçimde kapattı.");
    throw MailError("Sunucu yanıt vermedi (zaman aşımı).");
}

SmtpReply SmtpConnection::read_reply() {
    // One deadline for the whole reply, so a server that drips bytes cannot hold us longer.
    const QDeadlineTimer deadline(options_.timeout_ms);
    // Gets at least one line before it is returned, so callers may use lines.front().
    SmtpReply reply;
    for (;;) {
        while (!socket_.canReadLine()) {
            // Checked only while no complete line is buffered; it stops a server that never ends
            // its line from filling memory.
            if (socket_.bytesAvailable() > max_reply_line)
                throw MailError("Sunucudan anlaşılmayan yanıt geldi (satır çok uzun).");
            if (deadline.hasExpired() ||
                !socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                fail_waiting();
        }
        std::string line = socket_.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const bool coded =
            line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3,
                                            [](char c) { return c >= '0' && c <= '9'; });
        // The first line alone sets the code. Without three digits it is 0, which matches no code
        // a caller expects.
        if (reply.lines.empty()) reply.code = coded ? std::stoi(line.substr(0, 3)) : 0;
        // "250-SIZE" announces another line, "250 OK" is the last one, and a line without a code
        // ends the reply too.
        const bool more = coded && line.size() > 3 && line[3] == '-';
        // Drops the code and its separator: "250 OK" gives "OK". For a bare "250" the min keeps
        // the start at 3, the line's end, and gives an empty text where 4 would throw.
        reply.lines.push_back(coded ? line.substr(std::min<std::size_t>(4, line.size())) : line);
        if (!more) return reply;
    }
}

void SmtpConnection::write_all() {
    // Handed to the system at once as far as it takes them; a wait (a poll) only for the rest.
    socket_.flush();
    while (socket_.bytesToWrite() > 0) {
        // The time-out bounds each wait for progress, not the whole write, so a long message may
        // take longer while its bytes keep moving.
        if (!socket_.waitForBytesWritten(options_.timeout_ms)) fail_waiting();
    }
}

void SmtpConnection::send_line(std::string_view line) { send_raw({line, "\r\n"}); }

void SmtpConnection::send_raw(std::initializer_list<std::string_view> pieces) {
    for (const std::string_view bytes : pieces)
        socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    write_all();
}

void SmtpConnection::start_tls() {
    // Bytes that came before the handshake would be read later as if they were secured.
    if (socket_.bytesAvailable() > 0)
        throw MailError(
            "Sunucu STARTTLS sırasında beklenmeyen veri gönderdi; bağlantı güvenli değil.");
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!options_.extra_ca_file.empty()) {
        // Added to the system roots, never in their place.
        const QString path = QString::fromStdString(options_.extra_ca_file);
        // An unreadable extra file stops the upgrade here, before the handshake, with a message
        // that names the file.
        if (!QFile::exists(path) || !conf.addCaCertificates(path, QSsl::Pem))
            throw MailError("Ek sertifika dosyası okunamadı: " + options_.extra_ca_file);
    }
    // The configuration and the name to verify must be in place before startClientEncryption,
    // because the handshake uses them.
    socket_.setSslConfiguration(conf);
    socket_.setPeerVerifyName(QString::fromStdString(options_.host));
    socket_.startClientEncryption();
    if (socket_.waitForEncrypted(options_.timeout_ms)) {
        // From here on quoted() shows the server's words and not just the code.
        secured_ = true;
        return;
    }

    QStringList reasons;
    bool wrong_name = false;
    for (const QSslError& e : socket_.sslHandshakeErrors()) {
        reasons << e.errorString();
        wrong_name = wrong_name || e.error() == QSslError::HostNameMismatch;
    }
    // A wrong name is reported first, even among other certificate errors, because its message can
    // name the host that was expected. A time-out is considered only when the certificate gave no
    // errors.
    if (wrong_name)
        throw MailError("Sunucunun sertifikası " + options_.host +
                        " adına değil; bağlantı güvenli değil (" + to_std(reasons.join("; ")) +
                        ").");
    if (!reasons.isEmpty())
        throw MailError("Sunucunun sertifikası doğrulanamadı; bağlantı güvenli değil (" +
                        to_std(reasons.join("; ")) + ").");
    if (socket_.error() == QAbstractSocket::SocketTimeoutError)
        throw MailError("Sunucu yanıt vermedi (zaman aşımı).");
    throw MailError("Güvenli bağlantı kurulamadı: " + to_std(socket_.errorString()));
}

void SmtpConnection::close_politely() {
    socket_.disconnectFromHost();
    // The socket may already be closed when disconnectFromHost returns; there is then nothing to
    // wait for. If the wait runs out, abort drops the connection anyway.
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.waitForDisconnected(options_.timeout_ms);
    socket_.abort();
}

void SmtpConnection::add_secret(std::string secret) {
    // An empty secret would match at every position and keep the blanking loop in quoted() from
    // ending.
    if (!secret.empty()) secrets_.push_back(std::move(secret));
}

void SmtpConnection::add_password(std::string password) { password_ = std::move(password); }

namespace {

constexpr std::size_t quoted_lines = 3;
constexpr std::size_t quoted_line_bytes = 200;

bool word_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so a Turkish letter in UTF-8 joins the word beside it.
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Every occurrence of `word` in `text` that is not part of a longer word, as a regular
// expression's \b...\b would find it, replaced by "***".
void blank_whole_word(std::string& text, const std::string& word) {
    if (word.empty()) return;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
        const std::size_t end = at + word.size();
        // An edge is glued only when the bytes on both sides of it are word bytes: for the word
        // "ab", "cab" stays and "c-ab" becomes "c-***".
        const bool glued_before = at > 0 && word_byte(word.front()) && word_byte(text[at - 1]);
        const bool glued_after =
            end < text.size() && word_byte(word.back()) && word_byte(text[end]);
        if (glued_before || glued_after) {
            // Moves on by one byte, not by the word's length, since the next match may overlap:
            // "a-a" in "xa-a-a" is glued at 1 but stands free at 3.
            ++at;
            continue;
        }
        text.replace(at, word.size(), "***");
        // Continues after the stars, so a word made of stars is not found again in its own
        // replacement.
        at += 3;
    }
}

// A line cut to `max` bytes without splitting a UTF-8 character.
std::string cut_line(std::string line, std::size_t max) {
    if (line.size() <= max) return line;
    // If a two-byte letter fills bytes 199 and 200 and max is 200, byte 200 is a continuation, so
    // the cut moves back to 199 and drops the whole letter.
    std::size_t end = max;
    while (end > 0 && utf8::is_continuation(line[end])) --end;
    line.resize(end);
    return line + " …";
}

}  // namespace

std::string SmtpConnection::quoted(const SmtpReply& reply) const {
    const std::string code = reply.code > 0 ? std::to_string(reply.code) : "";
    if (!secured_)
        return code.empty()
                   ? "anlaşılmayan yanıt (güvenli bağlantıdan önce gelen metin gösterilmez)"
                   : "yanıt kodu " + code + " (güvenli bağlantıdan önce gelen metin gösterilmez)";
    std::string text;
    for (std::size_t i = 0; i < reply.lines.size() && i < quoted_lines; ++i) {
        std::string line = reply.lines[i];
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        // Blanking comes before the cut: a secret lying across the limit would no longer match
        // once shortened.
        for (const auto& secret : secrets_) {
            for (auto at = line.find(secret); at != std::string::npos; at = line.find(secret, at))
                line.replace(at, secret.size(), "***");
        }
        // Done before the code is put in front, so a password equal to the code's digits cannot
        // blank the code.
        blank_whole_word(line, password_);
        if (i == 0 && !code.empty()) line = code + (line.empty() ? "" : " " + line);
        if (!text.empty()) text += '\n';
        text += cut_line(std::move(line), quoted_line_bytes);
    }
    if (reply.lines.empty()) text = code;
    // A reply of five lines shows the first three and then counts the other two.
    if (reply.lines.size() > quoted_lines)
        text += "\n… (" + std::to_string(reply.lines.size() - quoted_lines) + " satır daha)";
    return text;
}

std::string SmtpConnection::local_address_literal() const {
    // Needs a connected socket; before that Qt gives a null address.
    const QHostAddress address = socket_.localAddress();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return "[IPv6:" + to_std(address.toString()) + "]";
    return "[" + to_std(address.toString()) + "]";
}

}  // namespace orvelin::mail
