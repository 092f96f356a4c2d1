// The mailing button of the real main window, headless, against the local test server: the
// teacher types the sender and the app password, presses "Karneleri Velilere Gönder" and sees
// exactly one box.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
        std::ofstream(std::string(store::karne_klasoru) + "/Şule Ünal_Karne.pdf", std::ios::binary)
            << "%PDF-1.4 kart";
    }

    void press_with(const SmtpTestServer& server, const QString& sender, const QString& password) {
        Settings settings = default_settings();
        settings.smtp_host = "127.0.0.1";
        settings.smtp_port = server.port();
        settings.extra_ca_file = SmtpTestServer::ca_file().string();
        settings.network_timeout_ms = 10000;
        window_ = std::make_unique<MainWindow>(settings, std::make_unique<ScriptedBoxes>(log_));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        auto* gmail = find<QLineEdit>("gmail_entry");
        auto* sifre = find<QLineEdit>("sifre_entry");
        gmail->setFocus();
        QTest::keyClicks(gmail, sender);
        sifre->setFocus();
        QTest::keyClicks(sifre, password);
        QTest::mouseClick(find<QPushButton>("btn_toplu_mail"), Qt::LeftButton);
        EXPECT_EQ(sifre->text(), password);  // the entry keeps the password
    }
};

TEST_F(MailingWindowTest, ButtonMailsTheCardAndShowsTheClosingBox) {
    SmtpTestServer server;
    press_with(server, SmtpTestServer::user, SmtpTestServer::password);
    EXPECT_EQ(log_.boxes, (std::vector<RecordedBox>{
                              {BoxKind::info, QStringLiteral("Bitti"),
                               QStringLiteral("Tüm profesyonel karneler velilere uçuruldu!")}}));
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].recipients, std::vector<std::string>{"veli@example.org"});
}

TEST_F(MailingWindowTest, RefusedLoginShowsTheServersReplyButNeverThePassword) {
    SmtpTestServer server;
    press_with(server, SmtpTestServer::user, QStringLiteral("Yanlis-Sifre-7"));
    ASSERT_EQ(log_.boxes.size(), 1u);
    EXPECT_EQ(log_.boxes[0].kind, BoxKind::error);
    EXPECT_EQ(log_.boxes[0].title, QStringLiteral("Hata"));
    EXPECT_TRUE(log_.boxes[0].text.contains(QStringLiteral("535")))
        << log_.boxes[0].text.toStdString();
    EXPECT_FALSE(log_.boxes[0].text.contains(QStringLiteral("Yanlis-Sifre-7")));
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace orvelin::app::testing
