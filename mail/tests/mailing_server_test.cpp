// The mailing command end to end against the local test server (aiosmtpd over STARTTLS with
// AUTH); every saved message is read back with Python's email package.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mail/delivery_log.h"
#include "mail/mailleri_gonder_motoru.h"
#include "mail/tests/card_mail_reader.h"
#include "mail/tests/mailing_fixture.h"
#include "mail/tests/smtp_server_fixture.h"
#include "tests/support/run_program.h"

namespace orvelin::mail::testing {
namespace {

using test_support::ReceivedMail;
using test_support::SmtpTestServer;

// Card-like bytes that a careless client would break: NUL, bare CR and LF, lines that begin
// with a dot, and the end-of-data sequence itself.
std::string card_bytes(unsigned seed, std::size_t size) {
    std::mt19937 rng(seed);
    std::string bytes = "%PDF-1.4\n.\r\n.\r\n\r\n.\r\n";
    while (bytes.size() < size) bytes += static_cast<char>(rng() & 0xFF);
    return bytes + "\n.\n%%EOF\r\n.";
}

// The command word of every line the client sent ("MAIL FROM:<a@b> SIZE=9" gives "MAIL").
std::vector<std::string> commands(const SmtpTestServer& server) {
    std::vector<std::string> words;
    std::istringstream lines(server.transcript());
    for (std::string line; std::getline(lines, line);)
        words.push_back(line.substr(0, line.find(' ')));
    return words;
}

// The longest line of a message whose lines all end with CR LF; npos when one ends otherwise.
std::size_t longest_wire_line(const std::string& bytes) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return std::string::npos;
        const std::string_view line(bytes.data() + start, end - start);
        if (line.find_first_of("\r\n") != std::string_view::npos) return std::string::npos;
        longest = std::max(longest, line.size());
        start = end + 2;
    }
    return longest;
}

// What a short Python program printed, given one argument.
std::string python_output(const std::string& program, const std::string& argument) {
    return orvelin::test_support::run_python(program, {argument}).output;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MailingServerTest : public MailingTest {
  protected:
    void SetUp() override {
        MailingTest::SetUp();
        w_.gmail = SmtpTestServer::user;
        w_.sifre = SmtpTestServer::password;
    }

    void run(const SmtpTestServer& server) {
        Settings settings;
        settings.smtp_host = "127.0.0.1";  // the test certificate carries this address
        settings.smtp_port = server.port();
        settings.extra_ca_file = SmtpTestServer::ca_file().string();
        settings.network_timeout_ms = 10000;
        if (w_.choices.empty()) w_.choices = {0};  // "Gönder" in the summary
        mailleri_gonder_motoru(w_, settings);
    }

    // The summary, then the closing box: an error box titled "Hata" holding `reply`, and never
    // the password.
    void expect_error_box_with(const std::string& reply) {
        ASSERT_EQ(w_.boxes.size(), 2u);
        EXPECT_EQ(w_.boxes[0].title, "Gönderim Özeti");
        EXPECT_EQ(w_.boxes[1].kind, BoxKind::error);
        EXPECT_EQ(w_.boxes[1].title, "Hata");
        EXPECT_TRUE(contains(w_.boxes[1].text, reply)) << w_.boxes[1].text;
        EXPECT_FALSE(contains(w_.boxes[1].text, SmtpTestServer::password));
    }

    static std::vector<std::vector<std::string>> recipients(const SmtpTestServer& server) {
        std::vector<std::vector<std::string>> all;
        for (const auto& m : server.received()) all.push_back(m.recipients);
        return all;
    }
};

TEST_F(MailingServerTest, TurkishClassGetsOneWellFormedMailPerCard) {
    struct Expected {
        std::string name, mail;
        std::vector<std::string> recipients;
        std::string card;
    };
    const std::vector<Expected> expected = {
        {"Ayşe Yılmaz", "ayse.veli@example.org", {"ayse.veli@example.org"}, card_bytes(1, 60000)},
        {"Çağrı İğdeli Öztürk Şükrüoğulları",
         "Gülşen Öztürk <anne@example.org>, Baba <baba@example.org>",
         {"anne@example.org", "baba@example.org"},
         card_bytes(2, 45000)},
        {"Can Demir", "can.veli@example.org", {"can.veli@example.org"}, card_bytes(3, 1000)},
    };
    std::vector<Student> students;
    for (const auto& e : expected) {
        students.push_back({text(e.name), text(e.mail)});
        write_card(e.name, e.card);
    }
    students.insert(students.begin() + 1, {text("Gül Işık"), text("gul@example.org")});  // no card
    write_class(students);

    SmtpTestServer server;
    run(server);
    EXPECT_EQ(boxes().back(), bitti()[0]);

    const std::vector<ReceivedMail> received = server.received();
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const ReceivedMail& m = received[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(m.from, SmtpTestServer::user);
        EXPECT_EQ(m.user, SmtpTestServer::user);
        EXPECT_EQ(m.recipients, e.recipients);
        EXPECT_TRUE(std::any_of(m.options.begin(), m.options.end(),
                                [](const std::string& o) { return o.rfind("SIZE=", 0) == 0; }));

        const ParsedMail p = read_card_mail(m.bytes, server.out_dir());
        EXPECT_EQ(p["headers"], "Content-Type,MIME-Version,From,To,Subject");
        EXPECT_EQ(p["content_type"], "multipart/mixed");
        EXPECT_EQ(p["preamble"], "None");
        EXPECT_EQ(p["From"], SmtpTestServer::user);
        EXPECT_EQ(p["To"], e.mail);
        EXPECT_EQ(p["Subject"], "Kitap Okuma Karnesi - " + e.name);
        EXPECT_EQ(p["parts"], "2");
        EXPECT_EQ(p["part0 headers"], "Content-Type,MIME-Version,Content-Transfer-Encoding");
        EXPECT_EQ(p["part0 type"], "text/plain");
        EXPECT_EQ(p["charset"], "utf-8");
        EXPECT_EQ(p["part0 cte"], "base64");
        EXPECT_EQ(p["text"], "Sayın Velimiz,\n\nÖğrencimiz " + e.name +
                                 " için hazırlanan okuma performans karnesi ektedir.\n\n"
                                 "İyi çalışmalar.");
        EXPECT_EQ(p["part1 headers"],
                  "Content-Type,MIME-Version,Content-Transfer-Encoding,Content-Disposition");
        EXPECT_EQ(p["part1 type"], "application/octet-stream");
        EXPECT_EQ(p["part1 cte"], "base64");
        EXPECT_EQ(p["disposition"], "attachment");
        EXPECT_EQ(p["filename"], e.name + "_Karne.pdf");
        EXPECT_TRUE(p["attachment"] == e.card) << "the attachment differs from the card";
        EXPECT_EQ(p["defects"], "");
        EXPECT_LE(longest_wire_line(m.bytes), 78u);  // CR LF line ends, folded headers
        // On the wire: Turkish letters travel encoded, ASCII names as they are.
        const bool ascii = e.name == "Can Demir";
        EXPECT_EQ(contains(m.bytes, "Subject: Kitap Okuma Karnesi - Can Demir\r\n"), ascii);
        EXPECT_EQ(contains(m.bytes, "filename=\"Can Demir_Karne.pdf\""), ascii);
        EXPECT_EQ(contains(m.bytes, "filename*"), !ascii);  // RFC 2231, maybe in sections
    }
    // One login, every message, then QUIT.
    const std::vector<std::string> c = commands(server);
    EXPECT_EQ(std::count(c.begin(), c.end(), "AUTH"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "STARTTLS"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "DATA"), 3);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), "QUIT");
    EXPECT_FALSE(contains(server.all_saved_text(), SmtpTestServer::password));
}

// Each refusal ends the press with the error box carrying the server's reply; nothing after
// it is sent and the connection is dropped without QUIT.
TEST_F(MailingServerTest, RefusalsEndTheMailingWithTheServersReply) {
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        std::string sender, password, reply;
        std::size_t delivered;
        long tried;  // MAIL commands: none after a refused login, none after the refused one
    };
    const std::string user = SmtpTestServer::user, password = SmtpTestServer::password;
    const std::string bad_login = "535 5.7.8 Authentication credentials invalid";
    const std::vector<Case> cases = {
        {"wrong password", {}, user, "yanlis-sifre", bad_login, 0, 0},
        {"empty sender and password", {}, "", "", bad_login, 0, 0},
        {"third of five refused",
         {"--refuse-message", "3"},
         user,
         password,
         "2 / 5 karne gönderildi. Cem (Cem@example.org) için sunucu iletiyi kabul etmedi: "
         "554 5.7.1 Message rejected by policy",
         2,
         3},
        {"all recipients refused",
         {"--refuse-all-recipients"},
         user,
         password,
         "550 5.1.1 Recipient address rejected",
         0,
         1},
    };
    std::vector<Student> students;
    for (const char* name : {"Ada", "Berk", "Cem", "Defne", "Efe"}) {
        students.push_back({text(name), text(std::string(name) + "@example.org")});
        write_card(name, card_bytes(7, 3000));
    }
    write_class(students);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpTestServer server(c.switches);
        std::filesystem::remove(delivery_log_path);  // each case is a first press
        w_ = FakeWindow{};
        w_.gmail = c.sender;
        w_.sifre = c.password;
        run(server);
        expect_error_box_with(c.reply);
        EXPECT_EQ(server.received().size(), c.delivered);
        const std::vector<std::string> cmds = commands(server);
        EXPECT_GT(std::count(cmds.begin(), cmds.end(), "AUTH"), 0);  // tried as typed
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "MAIL"), c.tried);
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "QUIT"), 0);
    }
}

TEST_F(MailingServerTest, NoCardYetConnectsLogsInSendsNothingAndQuits) {
    write_class({{text("Ali"), text("ali@example.org")}});
    SmtpTestServer server;
    run(server);
    EXPECT_EQ(boxes().back(), bitti()[0]);
    EXPECT_TRUE(server.received().empty());
    const std::vector<std::string> c = commands(server);
    EXPECT_EQ(c, (std::vector<std::string>{"EHLO", "STARTTLS", "EHLO", "AUTH", "QUIT"}));
}

TEST_F(MailingServerTest, SkipRulesAndRepeatedNames) {
    for (const char* name : {"Nur", "Deniz", "Sena", "nan", "Can"})
        write_card(name, "%PDF-1.4 " + std::string(name));
    write_class({
        {text("Nur"), store::Missing{}},                       // "nan": skipped
        {text("Deniz"), text("Maili buraya yazabilirsiniz")},  // the grey hint: skipped
        {text("Sena"), text("sena.example.org")},              // no "@": skipped
        {text("Kartsız"), text("kartsiz@example.org")},        // no card: skipped
        {store::Missing{}, text("bos.ad@example.org")},        // the card nan_Karne.pdf
        {text("Can"), text("anne@example.org")},               // the same card twice
        {text("Can"), text("baba@example.org")},
    });
    SmtpTestServer server;
    run(server);
    EXPECT_EQ(boxes().back(), bitti()[0]);
    EXPECT_EQ(recipients(server),
              (std::vector<std::vector<std::string>>{
                  {"bos.ad@example.org"}, {"anne@example.org"}, {"baba@example.org"}}));
    const auto received = server.received();
    ASSERT_EQ(received.size(), 3u);
    const ParsedMail nan_mail = read_card_mail(received[0].bytes, server.out_dir());
    EXPECT_EQ(nan_mail["Subject"], "Kitap Okuma Karnesi - nan");
    EXPECT_EQ(nan_mail["attachment"], "%PDF-1.4 nan");
}

// A parent mail that would add a header line leaves its student out, named in the summary;
// the others get their cards.
TEST_F(MailingServerTest, HeaderInjectionInAParentMailSendsNothingToIt) {
    write_class({{text("Baran"), text("baran@example.org")},
                 {text("Ece"), text("a@b.c\r\nBcc: x@y.z")},
                 {text("Ufuk"), text("ufuk@example.org")}});
    for (const char* name : {"Baran", "Ece", "Ufuk"}) write_card(name, "%PDF");
    SmtpTestServer server;
    run(server);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(contains(boxes()[0], "• Ece: veli mailinde satır sonu")) << boxes()[0];
    EXPECT_EQ(boxes()[1], bitti()[0]);
    EXPECT_EQ(recipients(server),
              (std::vector<std::vector<std::string>>{{"baran@example.org"}, {"ufuk@example.org"}}));
    EXPECT_FALSE(contains(server.transcript(), "x@y.z"));
}

// The delivery log as a spreadsheet program's CSV reader sees it (Python's csv module), and a
// second press answered "Kalanlara Gönder" that mails only the parents it does not list.
TEST_F(MailingServerTest, DeliveryLogReadsAsCsvAndTheRestGetTheirCardsOnce) {
    std::vector<Student> students;
    for (const char* name : {"Ada", "Berk", "Cem", "Defne"}) {
        students.push_back({text(name), text(std::string(name) + "@example.org")});
        write_card(name, card_bytes(9, 2000) + name);
    }
    students[1].mail = text("Berk Anne <anne@example.org>; baba@example.org");
    write_class(students);
    {
        SmtpTestServer refusing({"--refuse-message", "3"});
        run(refusing);
        EXPECT_EQ(refusing.received().size(), 2u);
    }
    const std::string csv = SmtpTestServer::read(delivery_log_path);
    const std::string rows = python_output(
        "import csv,sys\n"
        "for r in csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')):\n"
        "    print('|'.join(r[1:4] + [str(len(r[4])), r[5]]))\n",
        delivery_log_path);
    EXPECT_EQ(rows,
              "Öğrenci|Veli Adresleri|Karne Dosyası|7|Sunucu Yanıt Kodu\n"
              "Ada|Ada@example.org|Ada_Karne.pdf|64|250\n"
              "Berk|Berk Anne <anne@example.org>; baba@example.org|Berk_Karne.pdf|64|250\n")
        << csv;

    SmtpTestServer server;
    w_ = FakeWindow{};
    w_.gmail = SmtpTestServer::user;
    w_.sifre = SmtpTestServer::password;
    w_.choices = {0, 0};  // "Kalanlara Gönder", "Gönder"
    run(server);
    EXPECT_EQ(boxes().back(), bitti()[0]);
    EXPECT_EQ(recipients(server),
              (std::vector<std::vector<std::string>>{{"Cem@example.org"}, {"Defne@example.org"}}));
}

}  // namespace
}  // namespace orvelin::mail::testing
