// The mailing command over a recording session: which records are mailed, in which order,
// what ends the mailing, and that exactly one box closes every press.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/file_io.h"
#include "mail/delivery_log.h"
#include "mail/mail_error.h"
#include "mail/mailleri_gonder_motoru.h"
#include "mail/tests/mailing_fixture.h"
#include "tests/support/file_bytes.h"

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
    int send(const std::string& from, const std::string& to, const std::string& message) override {
        log_.events.push_back("send " + from + " -> " + to);
        if (++sends_ == log_.refuse_send) throw MailError(log_.refusal);
        log_.messages.push_back(message);
        return 250;
    }
    void quit() override { log_.events.push_back("quit"); }

  private:
    SessionLog& log_;
    int sends_ = 0;
};

class MailingEngineTest : public MailingTest {
  protected:
    // A press answered "Gönder" in the summary.
    void run() {
        w_.choices = {0};
        run_scripted();
    }
    // A press answered with whatever w_.choices holds.
    void run_scripted() {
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
    EXPECT_EQ(boxes().back(), bitti()[0]);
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
    ASSERT_EQ(w_.boxes.size(), 2u);
    EXPECT_EQ(w_.boxes[0], (Box{BoxKind::question, "Gönderim Özeti",
                                "1 veliye karne gönderilecek.\n\n"
                                "Karne gönderilmeyecek öğrenciler (5):\n"
                                "• Kartsız: karnesi yok\n"
                                "• Nur: veli maili yok\n"
                                "• Deniz: kullanılamayan adres: \"Maili buraya yazabilirsiniz\"\n"
                                "• Sena: kullanılamayan adres: \"sena.example.org\"\n"
                                "• ../x/Kaçak: karnesi yok"}));
    EXPECT_EQ(w_.choice_buttons[0], (std::vector<std::string>{"Gönder", "Vazgeç"}));
    EXPECT_EQ(w_.boxes[1],
              (Box{BoxKind::info, "Bitti", "Tüm profesyonel karneler velilere uçuruldu!"}));
    EXPECT_EQ(w_.mailing, (std::vector<std::string>{"start 1", "1 / 1", "end"}));
}

// Addresses that cannot go on the wire leave their student out, named in the summary with the
// address; a list separated by semicolons is as good as one separated by commas.
TEST_F(MailingEngineTest, UnusableAddressesAreNamedAndSemicolonListsAreTwoAddresses) {
    write_class({
        {text("Ali"), text("ali veli@example.org")},
        {text("Bora"), text("a@b.org; c@d.org")},
        {text("Cem"), text("cem@example.org<")},
        {text("Dila"), text("dila@example.org\r\nBcc: x@y.z")},
        {text("Efe"), text("Efe Velisi <efe@example.org>; @example.org")},
    });
    for (const char* name : {"Ali", "Bora", "Cem", "Dila", "Efe"}) write_card(name, "%PDF");
    run();
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"open ", "send  -> a@b.org; c@d.org", "quit"}));
    ASSERT_EQ(log_.messages.size(), 1u);
    EXPECT_NE(log_.messages[0].find("\r\nTo: a@b.org, c@d.org\r\n"), std::string::npos);
    const std::string summary = w_.boxes.at(0).text;
    for (const char* part : {"1 veliye karne gönderilecek.", "(4):",
                             "• Ali: kullanılamayan adres: \"ali veli@example.org\" (boşluk",
                             "• Cem: kullanılamayan adres: \"cem@example.org<\" (ayraç",
                             "• Dila: veli mailinde satır sonu ya da denetim karakteri var",
                             "• Efe: kullanılamayan adres: \"@example.org\""})
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
}

TEST_F(MailingEngineTest, SummaryNamesFifteenStudentsThenCountsTheRest) {
    std::vector<Student> students;
    for (int i = 1; i <= 18; ++i)
        students.push_back({text("Ö" + std::to_string(i)), text("x@example.org")});
    write_class(students);
    run();
    const std::string summary = w_.boxes.at(0).text;
    EXPECT_NE(summary.find("• Ö15: karnesi yok\n• ve 3 tane daha"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Ö16"), std::string::npos);
}

TEST_F(MailingEngineTest, VazgecInTheSummarySendsNothingAndShowsNoOtherBox) {
    write_class({{text("Ali"), text("ali@example.org")}});
    write_card("Ali", "%PDF");
    run_scripted();  // no answer: the box is closed, which is "Vazgeç"
    EXPECT_TRUE(log_.events.empty());
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].title, "Gönderim Özeti");
    EXPECT_TRUE(w_.mailing.empty());
    EXPECT_FALSE(std::filesystem::exists(delivery_log_path));
}

TEST_F(MailingEngineTest, NoCardYetStillLogsInAndQuits) {
    write_class({{text("Ali"), text("ali@example.org")}});
    run();
    EXPECT_EQ(log_.events, (std::vector<std::string>{"open ", "quit"}));
    EXPECT_EQ(boxes().back(), bitti()[0]);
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
    EXPECT_EQ(boxes().back(), bitti()[0]);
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
    log_.refusal = "Sunucu iletiyi kabul etmedi: 554 5.7.1 Reddedildi";
    run();
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"open ", "send  -> A1@example.org",
                                        "send  -> A2@example.org", "send  -> A3@example.org"}));
    EXPECT_EQ(log_.messages.size(), 2u);
    EXPECT_EQ(boxes().back(), hata("2 / 5 karne gönderildi. A3 (A3@example.org) için sunucu "
                                   "iletiyi kabul etmedi: 554 5.7.1 Reddedildi")[0]);
    EXPECT_EQ(w_.mailing, (std::vector<std::string>{"start 5", "1 / 5", "2 / 5", "end"}));
}

// A sender that could forge header lines or that the connection could not carry is refused
// before connecting, naming the sender field rather than a student.
TEST_F(MailingEngineTest, UnusableSenderIsRefusedBeforeConnecting) {
    write_class({{text("Baran"), text("baran@example.org")}});
    write_card("Baran", "%PDF");
    for (const std::string sender : {"ogretmen@example.com\r\nBcc: x@y.z", "ogretmen@example.com\n",
                                     "öğretmen@example.com", "ogretmen @example.com"}) {
        SCOPED_TRACE(sender);
        w_ = FakeWindow{};
        w_.gmail = sender;
        log_ = SessionLog{};
        run();
        EXPECT_TRUE(log_.events.empty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(
            boxes()[0].rfind("error [Hata] \"Gmail Adresiniz\" alanındaki gönderen adresi ", 0), 0u)
            << boxes()[0];
        EXPECT_EQ(boxes()[0].find("Baran"), std::string::npos);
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
    w_.choices = {0};
    mailleri_gonder_motoru(
        w_, [](const std::string&, const std::string&) -> std::unique_ptr<SmtpSession> {
            throw MailError("535 5.7.8 Authentication credentials invalid");
        });
    EXPECT_EQ(boxes().back(), hata("535 5.7.8 Authentication credentials invalid")[0]);
}

TEST_F(MailingEngineTest, UnreadableCardEndsTheMailing) {
    write_class({{text("Ali"), text("ali@example.org")}, {text("Can"), text("can@example.org")}});
    std::filesystem::create_directories(std::string(store::karne_klasoru) + "/Ali_Karne.pdf");
    write_card("Can", "%PDF");
    run();
    EXPECT_TRUE(log_.events.empty());  // cards are read before connecting
    EXPECT_EQ(boxes(), hata("\"Ali\" adlı öğrencinin karnesi okunamadı: "
                            "Dosya değil, bir klasör: Ciktilar/karneler/Ali_Karne.pdf"));
}

class DeliveryLogTest : public MailingEngineTest {
  protected:
    void SetUp() override {
        MailingEngineTest::SetUp();
        orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 1, 5, 10, 30, 7}; });
        write_class({{text("Ayşe"), text("ayse@example.org")},
                     {text("=Bora"), text("bora@example.org, \"Veli, Anne\" <anne@example.org>")},
                     {text("Cem"), text("cem@example.org")}});
        write_card("Ayşe", "%PDF-ayse");
        write_card("=Bora", "%PDF-bora");
        write_card("Cem", "%PDF-cem");
    }
    void TearDown() override {
        orvelin::set_clock_for_testing({});
        MailingEngineTest::TearDown();
    }
    static std::string log_text() { return orvelin::test_support::file_bytes(delivery_log_path); }
    // A new press with a fresh window and session log; `refuse_send` as in SessionLog.
    void press(std::deque<int> choices, int refuse_send = 0) {
        w_ = FakeWindow{};
        log_ = SessionLog{};
        log_.refuse_send = refuse_send;
        w_.choices = std::move(choices);
        run_scripted();
    }
};

// The file a spreadsheet opens: a header, one line per accepted message; a name that would
// start a formula gets an apostrophe, a field with commas or quotes is quoted.
TEST_F(DeliveryLogTest, OneLinePerAcceptedMessageAfterAHeader) {
    log_.refuse_send = 3;
    run();
    EXPECT_EQ(log_text(),
              "\xEF\xBB\xBFZaman,Öğrenci,Veli Adresleri,Karne Dosyası,SHA-256,Sunucu Yanıt Kodu\r\n"
              "2026-01-05 10:30:07,Ayşe,ayse@example.org,Ayşe_Karne.pdf," +
                  sha256_hex("%PDF-ayse") +
                  ",250\r\n"
                  "2026-01-05 10:30:07,'=Bora,\"bora@example.org, \"\"Veli, Anne\"\" "
                  "<anne@example.org>\",'=Bora_Karne.pdf," +
                  sha256_hex("%PDF-bora") + ",250\r\n");
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A second press after a failure part-way: only the parents who did not get the card yet.
TEST_F(DeliveryLogTest, SecondPressAsksAndKalanlaraGonderSendsOnlyTheRest) {
    log_.refuse_send = 2;
    run();
    ASSERT_EQ(log_.messages.size(), 1u);

    press({0, 0});  // "Kalanlara Gönder", then "Gönder"
    ASSERT_GE(w_.boxes.size(), 2u);
    EXPECT_EQ(w_.boxes[0], (Box{BoxKind::question, "Daha Önce Gönderilenler",
                                "Bu karneler 1 veliye zaten gönderildi. Yalnızca kalan 2 veliye mi "
                                "gönderilsin?"}));
    EXPECT_EQ(w_.choice_buttons[0],
              (std::vector<std::string>{"Kalanlara Gönder", "Hepsine Gönder", "Vazgeç"}));
    EXPECT_EQ(w_.boxes[1].text,
              "2 veliye karne gönderilecek.\n1 veli aynı karneyi daha önce aldığı için yeniden "
              "gönderilmeyecek.");
    EXPECT_EQ(log_.events.size(), 4u);  // open, =Bora, Cem, quit
    EXPECT_EQ(log_.events[1], "send  -> bora@example.org, \"Veli, Anne\" <anne@example.org>");
    EXPECT_EQ(boxes().back(), bitti()[0]);

    // Everyone has it now: the question offers sending again or nothing.
    press({});
    EXPECT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.choice_buttons[0], (std::vector<std::string>{"Hepsine Gönder", "Vazgeç"}));
    EXPECT_TRUE(log_.events.empty());
}

TEST_F(DeliveryLogTest, HepsineGonderSendsAllAndVazgecSendsNothing) {
    log_.refuse_send = 3;
    run();
    press({2});  // "Vazgeç"
    EXPECT_TRUE(log_.events.empty());
    EXPECT_EQ(w_.boxes.size(), 1u);
    press({1, 0});  // "Hepsine Gönder", then "Gönder"
    EXPECT_EQ(log_.messages.size(), 3u);
    EXPECT_EQ(boxes().back(), bitti()[0]);
}

// A new analysis run writes new cards: they go to everyone without a question, as does a card
// whose parent's address changed.
TEST_F(DeliveryLogTest, NewCardsOrNewAddressesAreSentWithoutAsking) {
    run();
    write_card("Ayşe", "%PDF-ayse, yeni");
    write_card("=Bora", "%PDF-bora, yeni");
    write_class({{text("Ayşe"), text("ayse@example.org")},
                 {text("=Bora"), text("bora@example.org, \"Veli, Anne\" <anne@example.org>")},
                 {text("Cem"), text("cem.yeni@example.org")}});
    press({0});
    EXPECT_EQ(w_.boxes.at(0).title, "Gönderim Özeti");
    EXPECT_EQ(log_.messages.size(), 3u);
}

// A log that cannot be read stops the press before connecting; a line that cannot be written
// ends the mailing, since without it a second press would mail that parent again.
TEST_F(DeliveryLogTest, UnreadableOrUnwritableLogStopsTheMailing) {
    std::filesystem::create_directories(delivery_log_path);  // a folder where the file goes
    run();
    EXPECT_TRUE(log_.events.empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("error [Hata] Gönderim kaydı okunamadı", 0), 0u) << boxes()[0];
    std::filesystem::remove(delivery_log_path);

    struct FullDisk final : FileSystemCalls {
        bool writes = false;  // else only the flush to the disk fails
        long write(int fd, const void* data, std::size_t size) override {
            if (!writes) return FileSystemCalls::write(fd, data, size);
            errno = ENOSPC;
            return -1;
        }
        int sync(int) override {
            errno = ENOSPC;
            return -1;
        }
        int sync_data(int) override {
            errno = ENOSPC;
            return -1;
        }
    } full_disk;
    set_file_system_calls_for_testing(&full_disk);
    full_disk.writes = true;
    press({0});
    set_file_system_calls_for_testing(nullptr);
    EXPECT_EQ(log_.messages.size(), 1u);
    EXPECT_EQ(log_.events.back(), "send  -> ayse@example.org");  // no QUIT either
    EXPECT_EQ(boxes().back().rfind("error [Hata] 1 / 3 karne gönderildi. Ayşe (ayse@example.org) "
                                   "velisine gönderildi, ama gönderim kaydı yazılamadığı için "
                                   "gönderim durduruldu: ",
                                   0),
              0u)
        << boxes().back();
    EXPECT_FALSE(std::filesystem::exists(delivery_log_path));

    // A line's flush to the disk runs while the next message goes: a flush that fails stops the
    // run at the next line, one message later, with the same words. The log exists already, so
    // the lines are appended (a new log is made and flushed at once).
    const std::string header_only =
        "\xEF\xBB\xBFZaman,Öğrenci,Veli Adresleri,Karne Dosyası,SHA-256,Sunucu Yanıt Kodu\r\n";
    const auto press_with_failing_flush = [&](std::deque<int> choices, int refuse_send = 0) {
        full_disk.writes = false;
        set_file_system_calls_for_testing(&full_disk);
        press(std::move(choices), refuse_send);
        set_file_system_calls_for_testing(nullptr);
    };
    const std::string stopped =
        " velisine gönderildi, ama gönderim kaydı yazılamadığı için "
        "gönderim durduruldu: Dosya kaydedilemedi (diskte yer kalmadı): ";
    std::ofstream(delivery_log_path, std::ios::binary) << header_only;
    press_with_failing_flush({0});
    EXPECT_EQ(log_.messages.size(), 2u);
    EXPECT_EQ(log_.events.back(), "send  -> bora@example.org, \"Veli, Anne\" <anne@example.org>");
    EXPECT_EQ(boxes().back().rfind("error [Hata] 2 / 3 karne gönderildi. =Bora (bora@example.org, "
                                   "\"Veli, Anne\" <anne@example.org>)" +
                                       stopped,
                                   0),
              0u)
        << boxes().back();
    EXPECT_EQ(log_text(), header_only +
                              "2026-01-05 10:30:07,Ayşe,ayse@example.org,Ayşe_Karne.pdf," +
                              sha256_hex("%PDF-ayse") + ",250\r\n");  // with the system

    // A message that fails after a line whose flush failed: the log's failure is told, as it
    // would have been before that message.
    std::ofstream(delivery_log_path, std::ios::binary) << header_only;
    press_with_failing_flush({0}, 2);
    EXPECT_EQ(boxes().back().rfind(
                  "error [Hata] 1 / 3 karne gönderildi. Ayşe (ayse@example.org)" + stopped, 0),
              0u)
        << boxes().back();

    // The last line's flush is waited for before the closing box: no "Bitti" when it failed.
    std::filesystem::remove(delivery_log_path);
    press({0}, 3);                     // Ayşe and =Bora, flushed
    press_with_failing_flush({0, 0});  // "Kalanlara Gönder", then "Gönder": Cem
    EXPECT_EQ(log_.messages.size(), 1u);
    EXPECT_EQ(boxes().back().rfind(
                  "error [Hata] 1 / 1 karne gönderildi. Cem (cem@example.org)" + stopped, 0),
              0u)
        << boxes().back();
}

// A line cut short by a crash mid-write (an open quote, no line end) is left aside: the lines
// before it still count, the next line starts on a line of its own, and the press after that
// reads every line again.
TEST_F(DeliveryLogTest, ALastLineCutShortIsLeftAsideAndBreaksNothing) {
    log_.refuse_send = 2;
    run();  // Ayşe's line
    const std::string before = log_text();
    {
        std::ofstream out(delivery_log_path, std::ios::binary | std::ios::app);
        out << "2026-01-05 10:30:07,'=Bora,\"bora@example.org, \"\"Veli";
    }
    press({0, 0});  // "Kalanlara Gönder", then "Gönder"
    EXPECT_EQ(w_.boxes.at(0).text,
              "Bu karneler 1 veliye zaten gönderildi. Yalnızca kalan 2 veliye mi gönderilsin?");
    EXPECT_EQ(log_.messages.size(), 2u);  // =Bora and Cem
    EXPECT_EQ(boxes().back(), bitti()[0]);
    const std::string after = log_text();
    ASSERT_EQ(after.rfind(before, 0), 0u);
    EXPECT_EQ(after.substr(before.size())
                  .rfind("2026-01-05 10:30:07,'=Bora,\"bora@example.org, "
                         "\"\"Veli\r\n2026-01-05 10:30:07,'=Bora,",
                         0),
              0u)
        << after;

    // Also a line that looks whole but lacks its end: everyone else has the card by now.
    {
        std::ofstream out(delivery_log_path, std::ios::binary | std::ios::app);
        out << "2026-01-05 10:30:07,Ayşe,ayse@example.org,Ayşe_Karne.pdf," +
                   sha256_hex("%PDF-ayse") + ",250";
    }
    press({});
    EXPECT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.choice_buttons.at(0), (std::vector<std::string>{"Hepsine Gönder", "Vazgeç"}));
    EXPECT_TRUE(log_.events.empty());
}

}  // namespace
}  // namespace orvelin::mail::testing
