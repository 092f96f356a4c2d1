/*
 * Runs the SMTP AUTH exchanges on an open connection and ends in a plain return or a MailError.
 * authenticate walks a fixed table of names and functions, skips those the server did not offer,
 * and hands the same connection to each one it tries. The functions register their base64 strings
 * with add_secret before sending them, so a refusal quoted afterwards has them blanked.
 */
#include "mail/smtp_auth.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>
#include <optional>

#include "mail/mail_error.h"

namespace orvelin::mail {
namespace {

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Sends one base64 answer; the answer is a secret that a quoted reply must never show.
SmtpReply answer(SmtpConnection& c, const QByteArray& data) {
    std::string line = data.toBase64().toStdString();
    c.add_secret(line);
    c.send_line(line);
    return c.read_reply();
}

// Each returns the final reply of the exchange: 235 when the server accepted the login.
SmtpReply cram_md5(SmtpConnection& c, const std::string& user, const std::string& password) {
    c.send_line("AUTH CRAM-MD5");
    const SmtpReply challenge = c.read_reply();
    // Without a 334 there is no challenge to answer; the reply goes back as the final one and no
    // credential is sent.
    if (challenge.code != 334) return challenge;
    const QByteArray nonce = QByteArray::fromBase64(bytes(challenge.lines.front()));
    // The password is the HMAC key and the decoded challenge the message, so only 32 hex digits
    // derived from the password go out.
    const QByteArray digest =
        QMessageAuthenticationCode::hash(nonce, bytes(password), QCryptographicHash::Md5).toHex();
    return answer(c, bytes(user) + ' ' + digest);
}

SmtpReply plain(SmtpConnection& c, const std::string& user, const std::string& password) {
    // Each '\0' is added as a single char and lands in the array as a NUL byte; written as a
    // string literal it would add nothing.
    const std::string blob = QByteArray(bytes("") + '\0' + bytes(user) + '\0' + bytes(password))
                                 .toBase64()
                                 .toStdString();
    c.add_secret(blob);
    c.send_line("AUTH PLAIN " + blob);
    return c.read_reply();
}

SmtpReply login(SmtpConnection& c, const std::string& user, const std::string& password) {
    c.send_line("AUTH LOGIN");
    SmtpReply reply = c.read_reply();
    if (reply.code != 334) return reply;
    reply = answer(c, bytes(user));
    // Only a further 334 asks for the password; after any other code it stays unsent.
    if (reply.code != 334) return reply;
    return answer(c, bytes(password));
}

using Mechanism = SmtpReply (*)(SmtpConnection&, const std::string&, const std::string&);

}  // namespace

void authenticate(SmtpConnection& connection, const std::vector<std::string>& offered,
                  const std::string& user, const std::string& password) {
    connection.add_password(password);
    static const std::pair<const char*, Mechanism> order[] = {
        {"CRAM-MD5", cram_md5}, {"PLAIN", plain}, {"LOGIN", login}};
    // Holds the latest refusal. It stays empty when no offered name is in the table, which selects
    // the first of the two messages below.
    std::optional<SmtpReply> refusal;
    for (const auto& [name, run] : order) {
        if (std::find(offered.begin(), offered.end(), name) == offered.end()) continue;
        try {
            SmtpReply reply = run(connection, user, password);
            if (reply.code == 334) {
                // The server still wants an answer: cancel this exchange before the next one.
                connection.send_line("*");
                reply = connection.read_reply();
            }
            if (reply.code == 235) return;
            refusal = std::move(reply);
        } catch (const MailError&) {
            // A server may hang up after a refusal; that refusal is what the teacher must see.
            if (refusal) break;
            // With no refusal recorded, the failure is the connection's own and passes on
            // unchanged.
            throw;
        }
    }
    if (!refusal)
        throw MailError(
            "Sunucu desteklenen bir oturum açma yöntemi (CRAM-MD5, PLAIN, LOGIN) sunmuyor.");
    throw MailError("Oturum açılamadı: " + connection.quoted(*refusal) +
                    "\n\nGmail adresinizi denetleyin; şifre olarak hesabınızın kendi şifresi "
                    "değil, Google hesabınızda oluşturduğunuz 16 harfli uygulama şifresi "
                    "girilmelidir.");
}

}  // namespace orvelin::mail
