// The SMTP client against a real aiosmtpd server on 127.0.0.1 with STARTTLS and AUTH.
#include "mail/smtp_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <sstream>
#include <string>
#include <vector>

#include "mail/mail_error.h"
#include "mail/mime.h"
#include "mail/tests/smtp_server_fixture.h"

namespace orvelin::mail {
namespace {

using test_support::SmtpTestServer;
using Switches = std::vector<std::string>;

constexpr const char* user = SmtpTestServer::user;
constexpr const char* password = SmtpTestServer::password;

// Login takes place inside this call, so a failure surfaces as a MailError and no session is
// returned.
std::unique_ptr<SmtpSession> open(const SmtpTestServer& server, const std::string& pw = password) {
    return open_smtp_session(server.options(), user, pw);
}

// An empty result means that nothing was thrown. Exceptions of other types pass through and fail
// the test.
template <typename F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const MailError& e) {
        return e.what();
    }
    return "";
}

// Matches keep their order in the log, so comparing the result with a list checks both the
// sequence and the number of commands.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

TEST(SmtpClient, DeliversOverOneSecuredSessionAndQuits) {
    // Each pass starts its own server, so the received mails and the transcript hold only that
    // pass.
    for (const bool size_offered : {true, false}) {
        SmtpTestServer server(size_offered ? Switches{} : Switches{"--no-size"});
        const std::string card_message =
            build_card_message({user, "veli1@example.com, \"Yılmaz, Ayşe\" <veli2@example.com>",
                                "Ayşe Yılmaz", std::string(300'000, '\x07')});
        // Lines that begin with a dot, a bare LF and a bare CR: the server must get the lines
        // back as written, with CR LF ends.
        const std::string raw = "Subject: x\r\n\r\n.\r\n..two\r\n.three\nLF\rCR\r\nend";
        // CR LF ends throughout, but a dot line in the middle.
        const std::string dot_inside = "Subject: y\r\n\r\nok\r\n.\r\nafter\r\n";
        auto session = open(server);
        // The sender and recipients are given as header text with display names; the client has to
        // reduce them to bare addresses for the envelope.
        session->send("Öğretmen <" + std::string(user) + ">",
                      "veli1@example.com, \"Yılmaz, Ayşe\" <veli2@example.com>", card_message);
        session->send(user, "veli3@example.com", raw);
        session->send(user, "veli3@example.com", dot_inside);
        session->quit();

        const auto mails = server.received();
        // The checks below index all three mails, so a wrong count must stop the test first.
        ASSERT_EQ(mails.size(), 3u);
        // This message already has CR LF ends, so it must arrive byte for byte. Sent as it stands,
        // its lone dot would end the message and "after" would be read as a command; the client
        // has to double the dot, and the server removes the extra one.
        EXPECT_EQ(mails[2].bytes, dot_inside);
        EXPECT_EQ(mails[0].from, user);
        EXPECT_EQ(mails[0].user, user);
        // The comma inside the quoted name does not separate recipients, so there are two
        // addresses and not three.
        EXPECT_EQ(mails[0].recipients, (Switches{"veli1@example.com", "veli2@example.com"}));
        EXPECT_EQ(mails[0].bytes, card_message);
        // The announced size is the length of the message as passed to send(). A server that does
        // not offer SIZE must get no parameter at all.
        EXPECT_EQ(mails[0].options, size_offered
                                        ? Switches{"SIZE=" + std::to_string(card_message.size())}
                                        : Switches{});
        EXPECT_EQ(mails[1].recipients, Switches{"veli3@example.com"});
        // The bare LF after ".three" and the bare CR after "LF" each become CR LF, and the
        // unfinished last line gets one too. The leading dots come back in their original number.
        EXPECT_EQ(mails[1].bytes, "Subject: x\r\n\r\n.\r\n..two\r\n.three\r\nLF\r\nCR\r\nend\r\n");

        const std::string log = server.transcript();
        const auto ehlo = lines_starting(log, "EHLO ");
        ASSERT_EQ(ehlo.size(), 2u);  // again after STARTTLS
        EXPECT_EQ(ehlo[0], ehlo[1]);
        const std::string name = ehlo[0].substr(5);
        // Either the loopback address literal or a dotted name will do; a bare word such as
        // "localhost" will not.
        EXPECT_TRUE(name == "[127.0.0.1]" || name.find('.') != std::string::npos) << name;
        EXPECT_EQ(lines_starting(log, "STARTTLS").size(), 1u);
        EXPECT_EQ(lines_starting(log, "AUTH"), Switches{"AUTH CRAM-MD5"});
        // The last five characters are the whole final command with its LF, so nothing may follow
        // QUIT.
        EXPECT_EQ(log.substr(log.size() - 5), "QUIT\n");
        // CRAM-MD5 answers the challenge with a keyed digest, so the password itself does not
        // cross the wire.
        EXPECT_EQ(server.all_saved_text().find(password), std::string::npos);
    }
}

TEST(SmtpClient, TriesTheOfferedMechanismsInOrder) {
    struct Case {
        Switches switches;
        Switches auth_lines;
    };
    // The preference is CRAM-MD5, then PLAIN, then LOGIN, skipping what is not offered. With PLAIN
    // and LOGIN on offer, PLAIN succeeds and LOGIN is not tried; a refusal moves the client on to
    // the next one.
    const Case cases[] = {
        {{"--mechanisms", "LOGIN"}, {"AUTH LOGIN"}},
        {{"--mechanisms", "PLAIN,LOGIN"}, {"AUTH PLAIN"}},
        {{"--refuse-mechanism", "CRAM-MD5"}, {"AUTH CRAM-MD5", "AUTH PLAIN"}},
        {{"--refuse-mechanism", "CRAM-MD5", "--refuse-mechanism", "PLAIN"},
         {"AUTH CRAM-MD5", "AUTH PLAIN", "AUTH LOGIN"}},
    };
    for (const auto& c : cases) {
        SmtpTestServer server(c.switches);
        auto session = open(server);
        session->send(user, "veli@example.com", "Subject: x\r\n\r\ny\r\n");
        session->quit();
        // Every case has at least two switches, so the first switch's value can serve as the
        // label.
        EXPECT_EQ(lines_starting(server.transcript(), "AUTH"), c.auth_lines) << c.switches[1];
        ASSERT_EQ(server.received().size(), 1u);
        // The server's record of the user shows that the last mechanism tried really logged in.
        EXPECT_EQ(server.received()[0].user, user);
    }
}

// Failures before any message: the exact text of the error box, and how far the client went.
TEST(SmtpClient, RefusesToLogInUnsafelyOrWithWrongCredentials) {
    struct Case {
        const char* label;
        Switches switches;
        // These members hide the constants of the same name only inside the struct; the
        // initialisers below still use the fixture's values.
        std::string user, password;
        std::string error;
        Switches auth_lines;  // what reached the server
    };
    // The hint follows refused credentials only. Failures of STARTTLS, of the certificate or of
    // the mechanism choice go without it, since another password would not help there.
    const std::string hint =
        "\n\nGmail adresinizi denetleyin; şifre olarak hesabınızın kendi şifresi değil, Google "
        "hesabınızda oluşturduğunuz 16 harfli uygulama şifresi girilmelidir.";
    const std::string refusal =
        "Oturum açılamadı: 535 5.7.8 Authentication credentials invalid" + hint;
    // A wrong password is offered through every mechanism in turn before the client gives up.
    const Switches all = {"AUTH CRAM-MD5", "AUTH PLAIN", "AUTH LOGIN"};
    // An empty list of AUTH lines means that the client stopped before sending credentials, as it
    // must when the connection is not secured. After a hang-up the error still has to be the
    // refusal, not the lost connection, and a server that quotes the AUTH line has its argument
    // replaced by ***.
    const Case cases[] = {
        {"wrong password", {}, user, "yanlis-parola", refusal, all},
        // Blanking a one-letter password inside the words would spell it out.
        {"one-letter password", {}, user, "e", refusal, all},
        {"empty user and password", {}, "", "", refusal, all},
        {"only LOGIN, wrong password",
         {"--mechanisms", "LOGIN"},
         user,
         "x",
         refusal,
         {"AUTH LOGIN"}},
        {"server hangs up after the first refusal",
         {"--close-after-auth-refusal"},
         user,
         "x",
         refusal,
         {"AUTH CRAM-MD5"}},
        {"refusal quoting the AUTH line",
         {"--mechanisms", "PLAIN", "--echo-auth"},
         user,
         password,
         "Oturum açılamadı: 535 5.7.8 Bad credentials: AUTH PLAIN ***" + hint,
         {"AUTH PLAIN"}},
        {"no STARTTLS",
         {"--no-starttls"},
         user,
         password,
         "Sunucu STARTTLS sunmuyor; bağlantı güvenli değil.",
         {}},
        {"plain text behind the STARTTLS reply",
         {"--inject-after-starttls"},
         user,
         password,
         "Sunucu STARTTLS sırasında beklenmeyen veri gönderdi; bağlantı güvenli değil.",
         {}},
        {"untrusted CA",
         {"--cert", "untrusted"},
         user,
         password,
         "Sunucunun sertifikası doğrulanamadı; bağlantı güvenli değil (The issuer certificate of "
         "a locally looked up certificate could not be found; No certificates could be "
         "verified).",
         {}},
        {"certificate for another host",
         {"--cert", "wronghost"},
         user,
         password,
         "Sunucunun sertifikası 127.0.0.1 adına değil; bağlantı güvenli değil (The host name did "
         "not match any of the valid hosts for this certificate).",
         {}},
        {"no offered mechanism",
         {"--mechanisms", "NONE"},
         user,
         password,
         "Sunucu desteklenen bir oturum açma yöntemi (CRAM-MD5, PLAIN, LOGIN) sunmuyor.",
         {}},
    };
    for (const auto& c : cases) {
        SmtpTestServer server(c.switches);
        const std::string error =
            error_of([&] { open_smtp_session(server.options(), c.user, c.password); });
        EXPECT_EQ(error, c.error) << c.label;
        // A one-letter password can occur in ordinary words, as "e" does in "credentials", and an
        // empty one is found in any text, so neither can be searched for.
        if (c.password.size() > 1) {
            EXPECT_EQ(error.find(c.password), std::string::npos);
        }
        const std::string log = server.transcript();
        EXPECT_EQ(lines_starting(log, "AUTH"), c.auth_lines) << c.label;
        // A failed login must not go on to a message, nor end with a polite QUIT.
        EXPECT_TRUE(lines_starting(log, "MAIL").empty()) << c.label;
        EXPECT_TRUE(lines_starting(log, "QUIT").empty()) << c.label;
        // This looks for the fixture's own password, whichever one the case used.
        EXPECT_EQ(server.all_saved_text().find(password), std::string::npos) << c.label;
    }
}

TEST(SmtpClient, ExtraCaIsAddedToTheSystemStoreOnlyWhenReadable) {
    SmtpTestServer server;
    SmtpOptions options = server.options();
    // An unreadable extra file is an error that names its path; the client must not quietly carry
    // on with the system store alone.
    options.extra_ca_file = server.out_dir().string() + "/missing.pem";
    EXPECT_EQ(error_of([&] { open_smtp_session(options, user, password); }),
              "Ek sertifika dosyası okunamadı: " + options.extra_ca_file);
    // Without the test CA the system store alone does not trust the server.
    options.extra_ca_file.clear();
    // Only the start of the message is looked for, so the detail in brackets may differ.
    EXPECT_NE(error_of([&] {
                  open_smtp_session(options, user, password);
              }).find("Sunucunun sertifikası doğrulanamadı"),
              std::string::npos);
}

TEST(SmtpClient, ServerThatRefusesNeverAnswersOrIsNotThere) {
    {
        // The reply text arrives before TLS, when anyone on the path could have written it, so the
        // error shows the code alone.
        SmtpTestServer busy({"--greeting", "554 5.3.2 Service not available"});
        EXPECT_EQ(error_of([&] { open(busy); }),
                  "Sunucu bağlantıyı kabul etmedi: yanıt kodu 554 (güvenli bağlantıdan önce "
                  "gelen metin gösterilmez)");
    }
    // The port is kept outside the block so that it can be tried again once the silent server is
    // gone and nothing listens there.
    int port = 0;
    {
        SmtpTestServer silent({"--silent"});
        port = silent.port();
        EXPECT_EQ(error_of([&] { open_smtp_session(silent.options(300), user, password); }),
                  "Sunucu yanıt vermedi (zaman aşımı).");
    }
    // No server object is left to supply options, so they are filled in by hand. A refused
    // connection must be reported as such, with host and port, and not as a timeout.
    SmtpOptions closed;
    closed.host = "127.0.0.1";
    closed.port = port;
    closed.timeout_ms = 2000;
    EXPECT_EQ(
        error_of([&] { open_smtp_session(closed, user, password); }),
        "Sunucuya bağlanılamadı (127.0.0.1:" + std::to_string(port) + "): Connection refused");
}

// Failures while sending: the text of the refusal, what went out before it, and no QUIT.
TEST(SmtpClient, RefusalsWhileSendingEndTheSessionWithoutQuit) {
    struct Case {
        const char* label;
        Switches switches;
        std::string to;
        std::string error;
        std::size_t delivered;
    };
    // The long refusal shows both limits: the first line is cut after 200 characters, "550 Policy
    // " being 11 and the x's 189, and 3 of the 40 lines are shown, leaving 37 to count. In the
    // last case the ">" and CR LF would close the address and start a RSET command, so the client
    // has to reject it itself.
    const Case cases[] = {
        {"third message refused",
         {"--refuse-message", "3"},
         "veli@example.com",
         "Sunucu iletiyi kabul etmedi: 554 5.7.1 Message rejected by policy",
         2},
        {"all recipients refused",
         {"--refuse-all-recipients"},
         "a@example.com, b@example.com",
         "Alıcı adresi reddedildi: 550 5.1.1 Recipient address rejected",
         0},
        {"40-line refusal",
         {"--long-refusal"},
         "veli@example.com",
         "Gönderen adresi reddedildi: 550 Policy " + std::string(189, 'x') +
             " …\nline 2\nline 3\n… (37 satır daha)",
         0},
        {"sender refused",
         {"--refuse-sender"},
         "veli@example.com",
         "Gönderen adresi reddedildi: 553 5.1.8 Sender address rejected",
         0},
        {"address outside ASCII",
         {},
         "veli@örnek.com",
         "Adreste Türkçe ya da başka ASCII dışı harf var; bu adres desteklenmiyor: "
         "veli@örnek.com",
         0},
        {"command injection in the address",
         {},
         "a@example.com>\r\nRSET",
         "Adres geçersiz (boşluk, ayraç ya da denetim karakteri içeriyor).",
         0},
    };
    for (const auto& c : cases) {
        SmtpTestServer server(c.switches);
        auto session = open(server);
        std::string error;
        // Sending repeats until the first error. With the third message refused, two sends succeed
        // and the third stops the loop; the other cases stop at the first. The bound of five ends
        // the loop if no refusal comes.
        for (int i = 0; i < 5 && error.empty(); ++i)
            error = error_of([&] { session->send(user, c.to, "Subject: x\r\n\r\ny\r\n"); });
        EXPECT_EQ(error, c.error) << c.label;
        session->quit();  // does nothing after a failure
        // The session is destroyed before the transcript is read, so a QUIT sent during its
        // destruction would be caught as well.
        session.reset();
        // Messages accepted before the failure stay delivered.
        EXPECT_EQ(server.received().size(), c.delivered) << c.label;
        const std::string log = server.transcript();
        EXPECT_TRUE(lines_starting(log, "QUIT").empty()) << c.label;
        EXPECT_TRUE(lines_starting(log, "RSET").empty()) << c.label;
    }
}

// A refused recipient is fatal only when none is left. Here send() must return normally, the
// envelope keeps the two accepted addresses in order, and the session can still be closed with
// quit().
TEST(SmtpClient, SomeRecipientsRefusedTheOthersGetTheMessage) {
    SmtpTestServer server({"--refuse-recipient", "b@example.com"});
    auto session = open(server);
    session->send(user, "a@example.com, B <b@example.com>, c@example.com", "Subject: x\r\n\r\ny");
    session->quit();
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].recipients, (Switches{"a@example.com", "c@example.com"}));
}

}  // namespace
}  // namespace orvelin::mail
