// The mailing command over a recording session: which records are mailed, in which order,
// what ends the mailing, and that exactly one box closes every press.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mail/mail_error.h"
#include "mail/mailleri_gonder_motoru.h"
#include "mail/tests/mailing_fixture.h"

namespace orvelin::mail::testing {
namespace {

// Everything the command asked of the connection, in order.
struct SessionLog {
    std::vector<std::string> events;  // "open <user>", "send <from> -> <to>", "quit"
    std::vector<std::string> messages;
    int refuse_send = 0;  // 1-based number of the send that is refused; 0 for none
    std::string refusal = "550 5.7.1 Mesaj reddedildi";
};

class RecordingSession final : public SmtpSession {
  public:
    explicit RecordingSession(SessionLog& log) : log_(log) {}
    void send(const std::string& from, const std::string& to, const std::string& message) override {
        log_.events.push_back("send " + from + " -> " + to);
        if (++sends_ == log_.refuse_send) throw MailError(log_.refusal);
        log_.messages.push_back(message);
    }
    void quit() override { log_.events.push_back("quit"); }

  private:
    SessionLog& log_;
    int sends_ = 0;
};

class MailingEngineTest : public MailingTest {
  protected:
    void run() {
        mailleri_gonder_motoru(w_, [this](const std::string& user, const std::string& password) {
            log_.events.push_back("open " + user);
            password_seen_ = password;
            return std::make_unique<RecordingSession>(log_);
        });
    }
    SessionLog log_;
    std::string password_seen_;
};

TEST_F(MailingEngineTest, MailsEveryCardWithAnAddressInSheetOrderThenQuits) {
    write_class({{text("Ayşe Yılmaz"), text("ayse.veli@example.org")},
                 {text("Ömer Şahin"), text("Veli <omer@example.org>, ikinci@example.org")}});
    write_card("Ayşe Yılmaz", "%PDF-ayse");
    write_card("Ömer Şahin", "%PDF-omer");
    w_.gmail = "ogretmen@example.com";
    w_.sifre = "uygulama sifresi";
    run();
    EXPECT_EQ(
        log_.events,
        (std::vector<std::string>{
            "open ogretmen@example.com", "send ogretmen@example.com -> ayse.veli@example.org",
            "send ogretmen@example.com -> Veli <omer@example.org>, ikinci@example.org", "quit"}));
    EXPECT_EQ(password_seen_, "uygulama sifresi");
    EXPECT_EQ(boxes(), bitti());
    EXPECT_EQ(w_.sifre, "uygulama sifresi");  // the entry keeps it
}

// Records that are skipped silently, beside one that is mailed.
TEST_F(MailingEngineTest, SkipsRecordsWithoutCardOrAddress) {
    std::filesystem::create_directories(std::string(store::ciktilar_dir) + "/x");
    write_card("../x/Kaçak", "%PDF");  // Ciktilar/x/Kaçak_Karne.pdf, outside the card folder
    write_card("Nur", "%PDF");
    write_card("Deniz", "%PDF");
    write_card("Sena", "%PDF");
    write_class({
        {text("Kartsız"), text("kartsiz@example.org")},        // no card
        {text("Nur"), store::Missing{}},                       // empty mail cell: "nan"
        {text("Deniz"), text("Maili buraya yazabilirsiniz")},  // the entry's grey hint
        {text("Sena"), text("sena.example.org")},              // no "@"
        {text("../x/Kaçak"), text("kacak@example.org")},       // a path, not a name
        {text("Mert"), text("mert@example.org")},
    });
    write_card("Mert", "%PDF");
    run();
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"open ", "send  -> mert@example.org", "quit"}));
    EXPECT_EQ(boxes(), bitti());
}

TEST_F(MailingEngineTest, NoCardYetStillLogsInAndQuits) {
    write_class({{text("Ali"), text("ali@example.org")}});
    run();
    EXPECT_EQ(log_.events, (std::vector<std::string>{"open ", "quit"}));
    EXPECT_EQ(boxes(), bitti());
}

TEST_F(MailingEngineTest, EmptyNameCellMailsTheNanCardAndRepeatedNamesMailTwice) {
    write_class({{store::Missing{}, text("bos@example.org")},
                 {text("Can"), text("anne@example.org")},
                 {text("Can"), text("baba@example.org")}});
    write_card("nan", "%PDF-nan");
    write_card("Can", "%PDF-can");
    run();
    EXPECT_EQ(log_.events, (std::vector<std::string>{"open ", "send  -> bos@example.org",
                                                     "send  -> anne@example.org",
                                                     "send  -> baba@example.org", "quit"}));
    ASSERT_EQ(log_.messages.size(), 3u);
    EXPECT_NE(log_.messages[0].find("Subject: Kitap Okuma Karnesi - nan\r\n"), std::string::npos)
        << log_.messages[0];
    EXPECT_EQ(boxes(), bitti());
}

// A refusal ends the mailing at once: no later student, no QUIT, only the refusal's text.
TEST_F(MailingEngineTest, RefusedMessageEndsTheMailingWithItsOwnText) {
    std::vector<Student> students;
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) {
        students.push_back({text(name), text(std::string(name) + "@example.org")});
        write_card(name, "%PDF");
    }
    write_class(students);
    log_.refuse_send = 3;
    run();
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"open ", "send  -> A1@example.org",
                                        "send  -> A2@example.org", "send  -> A3@example.org"}));
    EXPECT_EQ(log_.messages.size(), 2u);
    EXPECT_EQ(boxes(), hata("550 5.7.1 Mesaj reddedildi"));
}

// A CR, LF or other control character in the sender or the parent mail would forge header
// lines; the mailing stops before that student and names them.
TEST_F(MailingEngineTest, ControlCharactersInSenderOrMailStopTheMailing) {
    struct Case {
        std::string sender, ece_mail;
        std::string stopped_at;  // the student the box names
        std::size_t delivered;   // Baran's mail goes out when only Ece's address is bad
    };
    const std::vector<Case> cases = {
        {"ogretmen@example.com", "a@b.c\r\nBcc: x@y.z", "Ece", 1},
        {"ogretmen@example.com", "a@b.c\nBcc: x@y.z", "Ece", 1},
        {"ogretmen@example.com", "a@b.c\tx", "Ece", 1},
        {"ogretmen@example.com", "a@b.c\x7f", "Ece", 1},
        {"ogretmen@example.com", "a@b.c\xc2\x85", "Ece", 1},  // NEL
        {"ogretmen@example.com\r\nBcc: x@y.z", "a@b.c", "Baran", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender + " / " + c.ece_mail);
        write_class({{text("Baran"), text("baran@example.org")},
                     {text("Ece"), text(c.ece_mail)},
                     {text("Ufuk"), text("ufuk@example.org")}});
        write_card("Baran", "%PDF");
        write_card("Ece", "%PDF");
        write_card("Ufuk", "%PDF");
        w_ = FakeWindow{};
        w_.gmail = c.sender;
        log_ = SessionLog{};
        run();
        EXPECT_EQ(log_.events.size(), 1 + c.delivered);  // open, then Baran's mail or nothing
        EXPECT_EQ(log_.messages.size(), c.delivered);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].rfind("error [Hata] Gönderim durduruldu, \"" + c.stopped_at +
                                       "\" adlı öğrencinin velisine ve sonrakilere mail "
                                       "gönderilmedi: ",
                                   0),
                  0u)
            << boxes()[0];
        EXPECT_NE(boxes()[0].find("denetim karakteri"), std::string::npos) << boxes()[0];
    }
}

TEST_F(MailingEngineTest, FailuresBeforeSendingShowTheirOwnTextOnly) {
    // No workbook: no connection is opened.
    run();
    EXPECT_TRUE(log_.events.empty());
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
    EXPECT_NE(w_.boxes[0].text.find(store::file_path), std::string::npos) << w_.boxes[0].text;

    // The login is refused: the opener's text is the box.
    write_class({{text("Ali"), text("ali@example.org")}});
    w_ = FakeWindow{};
    mailleri_gonder_motoru(
        w_, [](const std::string&, const std::string&) -> std::unique_ptr<SmtpSession> {
            throw MailError("535 5.7.8 Authentication credentials invalid");
        });
    EXPECT_EQ(boxes(), hata("535 5.7.8 Authentication credentials invalid"));
}

TEST_F(MailingEngineTest, UnreadableCardEndsTheMailing) {
    write_class({{text("Ali"), text("ali@example.org")}, {text("Can"), text("can@example.org")}});
    std::filesystem::create_directories(std::string(store::karne_klasoru) + "/Ali_Karne.pdf");
    write_card("Can", "%PDF");
    run();
    EXPECT_EQ(log_.events, (std::vector<std::string>{"open "}));
    EXPECT_EQ(boxes(), hata("\"Ali\" adlı öğrencinin karnesi okunamadı: "
                            "Dosya değil, bir klasör: Ciktilar/karneler/Ali_Karne.pdf"));
}

}  // namespace
}  // namespace orvelin::mail::testing
