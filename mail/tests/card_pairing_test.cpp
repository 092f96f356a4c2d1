// Students whose names differ only in case have cards of their own; the mailing pairs each
// student with the card the batch wrote for that student.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mail/mailleri_gonder_motoru.h"
#include "mail/mime_encoding.h"
#include "mail/tests/mailing_fixture.h"
#include "store/card_file_name.h"

namespace orvelin::mail::testing {
namespace {

struct Sent {
    std::string to;
    std::string message;
};

class KeepingSession final : public SmtpSession {
  public:
    explicit KeepingSession(std::vector<Sent>& sent) : sent_(sent) {}
    int send(const std::string&, const std::string& to, const std::string& message) override {
        sent_.push_back({to, message});
        return 250;
    }
    void quit() override {}

  private:
    std::vector<Sent>& sent_;
};

class CardPairingTest : public MailingTest {};

TEST_F(CardPairingTest, EachStudentGetsTheCardWrittenUnderTheirNumber) {
    const std::vector<std::string> names = {"Can Kaya", "can Kaya", "Ali", "CAN KAYA"};
    write_class({{text(names[0]), text("buyuk@example.org")},
                 {text(names[1]), text("kucuk@example.org")},
                 {text(names[2]), text("ali@example.org")},
                 {text(names[3]), text("hepsi@example.org")}});
    // The cards as the batch names them, each with its own student's bytes.
    const std::vector<int> numbers = store::card_numbers(names);
    std::filesystem::create_directories(store::karne_klasoru);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::ofstream(store::karne_dosya_yolu(names[i], numbers[i]), std::ios::binary)
            << "%PDF-card of " << names[i] << " #" << i;
    }
    ASSERT_TRUE(std::filesystem::exists("Ciktilar/karneler/can Kaya_Karne_2.pdf"));
    ASSERT_TRUE(std::filesystem::exists("Ciktilar/karneler/CAN KAYA_Karne_3.pdf"));

    std::vector<Sent> sent;
    w_.gmail = "ogretmen@example.com";
    w_.sifre = "x";
    w_.choices = {0};  // "Gönder" in the summary
    mailleri_gonder_motoru(w_, [&sent](const std::string&, const std::string&) {
        return std::make_unique<KeepingSession>(sent);
    });
    std::vector<std::string> expected = {"question [Gönderim Özeti] 4 veliye karne gönderilecek."};
    for (const std::string& box : bitti()) expected.push_back(box);
    EXPECT_EQ(boxes(), expected);
    const std::vector<std::string> to = {"buyuk@example.org", "kucuk@example.org",
                                         "ali@example.org", "hepsi@example.org"};
    ASSERT_EQ(sent.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(sent[i].to, to[i]);
        const std::string card = "%PDF-card of " + names[i] + " #" + std::to_string(i);
        EXPECT_NE(sent[i].message.find(base64_lines(card)), std::string::npos) << names[i];
        // The parent sees the student's own name on the attachment, without the number.
        EXPECT_NE(sent[i].message.find("filename=\"" + names[i] + "_Karne.pdf\""),
                  std::string::npos)
            << names[i];
    }
}

}  // namespace
}  // namespace orvelin::mail::testing
