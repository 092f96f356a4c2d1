// The mailing button of the real main window, headless, against the local test server: the
// teacher types the sender and the app password, presses "Karneleri Velilere Gönder", sees the
// summary, the count while the mail goes out, and one closing box.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/tests/app_test_support.h"
#include "mail/tests/smtp_server_fixture.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace orvelin::app::testing {
namespace {

using mail::test_support::SmtpTestServer;

class MailingWindowTest : public WorkingFolderTest {
  protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        std::filesystem::create_directories(store::karne_klasoru);
        {
            std::ofstream out(store::file_path, std::ios::binary);
            out << store::build_template("1234");
        }
        store::Workbook wb = store::Workbook::load(store::file_path);
        wb.sheet("ogrenci_listesi")
            .append_row({std::string("Şule Ünal"), std::string("veli@example.org")});
        wb.save(store::file_path);
        write_card("Şule Ünal");
    }

    static void write_card(const std::string& name) {
        std::ofstream(std::string(store::karne_klasoru) + "/" + name + "_Karne.pdf",
                      std::ios::binary)
            << "%PDF-1.4 kart " << name;
    }

    // The class list replaced by these students (name, parent mail).
    static void write_class(const std::vector<std::pair<std::string, std::string>>& students) {
        {
            std::ofstream out(store::file_path, std::ios::binary);
            out << store::build_template("1234");
        }
        store::Workbook wb = store::Workbook::load(store::file_path);
        for (const auto& [name, mail] : students)
            wb.sheet("ogrenci_listesi").append_row({name, mail});
        wb.save(store::file_path);
    }

    // Five students A..E with cards; the server's replies show who got what.
    static void write_five() {
        std::vector<std::pair<std::string, std::string>> students;
        for (const char* name : {"Ada", "Berk", "Cem", "Defne", "Efe"}) {
            students.push_back({name, std::string(name) + "@example.org"});
            write_card(name);
        }
        write_class(students);
    }

    static std::vector<std::string> recipients(const SmtpTestServer& server) {
        std::vector<std::string> all;
        for (const auto& m : server.received())
            for (const auto& r : m.recipients) all.push_back(r);
        return all;
    }

    void press_with(const SmtpTestServer& server, const QString& sender, const QString& password) {
        if (!window_) make_mail_window(server);
        auto* gmail = find<QLineEdit>("gmail_entry");
        auto* sifre = find<QLineEdit>("sifre_entry");
        gmail->clear();
        sifre->clear();
        gmail->setFocus();
        QTest::keyClicks(gmail, sender);
        sifre->setFocus();
        QTest::keyClicks(sifre, password);
        QTest::mouseClick(find<QPushButton>("btn_toplu_mail"), Qt::LeftButton);
        EXPECT_EQ(sifre->text(), password);  // the entry keeps the password
    }

    void press(const SmtpTestServer& server) {
        press_with(server, SmtpTestServer::user, SmtpTestServer::password);
    }

    void make_mail_window(const SmtpTestServer& server) {
        Settings settings = default_settings();
        settings.smtp_host = "127.0.0.1";
        settings.smtp_port = server.port();
        settings.extra_ca_file = SmtpTestServer::ca_file().string();
        settings.network_timeout_ms = 10000;
        window_ = std::make_unique<MainWindow>(settings, std::make_unique<ScriptedBoxes>(log_));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
};

TEST_F(MailingWindowTest, ButtonMailsTheCardAndShowsTheClosingBox) {
    SmtpTestServer server;
    log_.choices = {0};
    press(server);
    EXPECT_EQ(log_.boxes, (std::vector<RecordedBox>{
                              {BoxKind::question, QStringLiteral("Gönderim Özeti"),
                               QStringLiteral("1 veliye karne gönderilecek.")},
                              {BoxKind::info, QStringLiteral("Bitti"),
                               QStringLiteral("Tüm profesyonel karneler velilere uçuruldu!")}}));
    EXPECT_EQ(log_.choice_buttons[0], (QStringList{"Gönder", "Vazgeç"}));
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].recipients, std::vector<std::string>{"veli@example.org"});
}

TEST_F(MailingWindowTest, RefusedLoginShowsTheServersReplyButNeverThePassword) {
    SmtpTestServer server;
    log_.choices = {0};
    press_with(server, SmtpTestServer::user, QStringLiteral("Yanlis-Sifre-7"));
    ASSERT_EQ(log_.boxes.size(), 2u);
    const RecordedBox& box = log_.boxes[1];
    EXPECT_EQ(box.kind, BoxKind::error);
    EXPECT_EQ(box.title, QStringLiteral("Hata"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Oturum açılamadı: 535")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("16 harfli uygulama şifresi")))
        << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("Yanlis-Sifre-7")));
    EXPECT_TRUE(server.received().empty());
}

// The summary names every student who gets no card, and "Vazgeç" ends the press before any
// connection.
TEST_F(MailingWindowTest, SummaryNamesTheSkippedAndVazgecSendsNothing) {
    write_class({{"Şule Ünal", "veli@example.org"},
                 {"Kartsız Kaan", "kaan@example.org"},
                 {"Mailsiz Mine", ""},
                 {"Boşluklu Barış", "ali veli@example.org"},
                 {"Çift Adres", "anne@example.org; baba@example.org"}});
    write_card("Boşluklu Barış");
    write_card("Çift Adres");
    SmtpTestServer server;
    press(server);  // no answer scripted: the box is closed, which is "Vazgeç"
    ASSERT_EQ(log_.boxes.size(), 1u);
    EXPECT_EQ(log_.boxes[0],
              (RecordedBox{BoxKind::question, QStringLiteral("Gönderim Özeti"),
                           QStringLiteral("2 veliye karne gönderilecek.\n\n"
                                          "Karne gönderilmeyecek öğrenciler (3):\n"
                                          "• Kartsız Kaan: karnesi yok\n"
                                          "• Mailsiz Mine: veli maili yok\n"
                                          "• Boşluklu Barış: kullanılamayan adres: \"ali "
                                          "veli@example.org\" (boşluk ya da denetim karakteri "
                                          "var)")}));
    EXPECT_TRUE(server.received().empty());
    EXPECT_TRUE(server.transcript().empty());  // not even a connection
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/gonderim_kaydi.csv"));
}

// A refusal of the third message names that student and the two that went before; the next
// press, answered "Kalanlara Gönder", mails only the other three, so no parent gets two.
TEST_F(MailingWindowTest, RefusalNamesTheStudentAndTheNextPressSendsOnlyTheRest) {
    write_five();
    {
        SmtpTestServer refusing({"--refuse-message", "3"});
        log_.choices = {0};
        press(refusing);
        ASSERT_EQ(log_.boxes.size(), 2u);
        EXPECT_EQ(log_.boxes[1],
                  (RecordedBox{BoxKind::error, QStringLiteral("Hata"),
                               QStringLiteral("2 / 5 karne gönderildi. Cem (Cem@example.org) için "
                                              "sunucu iletiyi kabul etmedi: 554 5.7.1 Message "
                                              "rejected by policy")}));
        EXPECT_EQ(recipients(refusing),
                  (std::vector<std::string>{"Ada@example.org", "Berk@example.org"}));
        window_.reset();
    }
    SmtpTestServer server;
    log_ = BoxLog{};
    log_.choices = {0, 0};  // "Kalanlara Gönder", then "Gönder"
    press(server);
    ASSERT_EQ(log_.boxes.size(), 3u);
    EXPECT_EQ(log_.boxes[0],
              (RecordedBox{BoxKind::question, QStringLiteral("Daha Önce Gönderilenler"),
                           QStringLiteral("Bu karneler 2 veliye zaten gönderildi. Yalnızca kalan "
                                          "3 veliye mi gönderilsin?")}));
    EXPECT_EQ(log_.choice_buttons[0],
              (QStringList{"Kalanlara Gönder", "Hepsine Gönder", "Vazgeç"}));
    EXPECT_EQ(log_.boxes[2].title, QStringLiteral("Bitti"));
    EXPECT_EQ(recipients(server), (std::vector<std::string>{"Cem@example.org", "Defne@example.org",
                                                            "Efe@example.org"}));
}

// With a server that takes its time over every message the window keeps answering: a timer
// still fires, the button cannot be pressed again, the status line counts and the bar follows;
// afterwards both show what they showed before.
TEST_F(MailingWindowTest, SlowServerWindowAnswersAndShowsTheCount) {
    write_five();
    SmtpTestServer server({"--slow-data", "0.4"});
    make_mail_window(server);
    auto* button = find<QPushButton>("btn_toplu_mail");
    auto* label = find<QLabel>("status_label");
    auto* bar = find<QProgressBar>("status_bar");
    const QString label_before = label->text();
    bar->setValue(40);

    struct Seen {
        QString label;
        int bar;
        bool button_enabled;
    };
    std::vector<Seen> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (label->text().startsWith(QStringLiteral("Gönderiliyor")))
            seen.push_back({label->text(), bar->value(), button->isEnabled()});
    });
    watch.start(50);
    log_.choices = {0};
    press(server);
    watch.stop();

    ASSERT_EQ(log_.boxes.size(), 2u);
    EXPECT_EQ(log_.boxes[1].title, QStringLiteral("Bitti"));
    ASSERT_GE(seen.size(), 5u);  // the window answered all along, not once at the end
    bool counted_two = false;
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.button_enabled);
        const int sent = s.label.section(QLatin1Char(' '), 1, 1).toInt();
        EXPECT_EQ(s.label, QStringLiteral("Gönderiliyor: %1 / 5").arg(sent));
        EXPECT_EQ(s.bar, sent * 20);
        counted_two = counted_two || sent == 2;
    }
    EXPECT_TRUE(counted_two);
    EXPECT_EQ(label->text(), label_before);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(server.received().size(), 5u);
}

}  // namespace
}  // namespace orvelin::app::testing
