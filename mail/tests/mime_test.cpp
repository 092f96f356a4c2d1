// The report card message, read back by Python's email parser (policy.default): every header
// decodes to the intended text and the attachment's bytes equal the card.
#include "mail/mime.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mail/mail_error.h"
#include "mail/mime_encoding.h"
#include "mail/tests/card_mail_reader.h"
#include "tests/support/temp_folder.h"

namespace orvelin::mail {
namespace {

using Parsed = std::map<std::string, std::string>;

// What Python's parser makes of the message.
Parsed read_with_python(const std::string& message) {
    // The folder object lives until the return value has been built, so the reader can use its
    // path for the whole call.
    const orvelin::test_support::TempFolder folder("orvelin-mime-");
    return testing::read_card_mail(message, folder.path()).fields;
}

std::string card_like_bytes(std::size_t size) {
    // The fixed seed gives the same bytes on every run and platform, so a failing card can be
    // reproduced.
    std::mt19937 random(7);
    // These 16 bytes put a CR LF, a line with one dot, a line with two dots and a bare LF at the
    // start, all of which a line-based transport would treat specially if the card were not
    // encoded.
    std::string bytes = "%PDF-1.4\r\n.\r\n..\n";
    while (bytes.size() < size) bytes += static_cast<char>(random() % 256);
    // Sizes below 16 skip the loop and are cut from the prefix here: size 0 gives no bytes, size 2
    // gives "%P".
    bytes.resize(size);
    return bytes;
}

// The name goes in unchanged, so line ends and control characters inside it must survive in the
// decoded text. With an empty name the sentence keeps both surrounding spaces.
std::string expected_body(const std::string& name) {
    return "Sayın Velimiz,\n\nÖğrencimiz " + name +
           " için hazırlanan okuma performans karnesi ektedir.\n\nİyi çalışmalar.";
}

// Checks of the raw text that a parser would forgive: CR LF everywhere, folded header lines,
// base64 lines of 76, no Date or Message-ID, no bare line of the injected text.
void expect_wire_form(const std::string& message) {
    // A shorter message would make size() - 2 wrap around and substr throw. A failed ASSERT leaves
    // only this function; the calling test goes on.
    ASSERT_GE(message.size(), 2u);
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
    bool in_header = true;
    std::size_t start = 0;
    while (start < message.size()) {
        // Each pass takes the text up to the next CR LF. Because the search stops at the first
        // such pair, a CR or LF still inside the line must be a bare one.
        const auto end = message.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << start;
        const std::string line = message.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF: " << line;
        if (line.empty()) {
            // A blank line ends the headers of the message or of a part, and the shorter base64
            // limit applies from the next line.
            in_header = false;
        } else if (line.rfind("--", 0) == 0) {
            // A boundary line starts the headers of the next part. The standard base64 alphabet
            // has no "-", so an encoded body line cannot be taken for one.
            in_header = true;
        } else if (in_header) {
            EXPECT_LE(line.size(), 78u) << line;
            EXPECT_NE(line.rfind("Date:", 0), 0u);
            EXPECT_NE(line.rfind("Message-ID:", 0), 0u);
            EXPECT_NE(line.rfind("Bcc:", 0), 0u) << "injected header: " << line;
        } else {
            EXPECT_LE(line.size(), 76u);
        }
        start = end + 2;
    }
}

// The label becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, so the name under test is kept apart from it.
struct NameCase {
    const char* label;
    std::string name;
};

class CardMessageNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CardMessageNames, DecodesToTheNameTheTextAndTheCard) {
    const std::string name = GetParam().name;
    // 5000 bytes need 88 base64 lines: 87 full ones of 57 bytes each, then the remaining 41 bytes.
    const std::string card = card_like_bytes(5000);
    const std::string message =
        build_card_message({"ogretmen@example.com", "veli@example.com", name, card});
    expect_wire_form(message);

    const Parsed p = read_with_python(message);
    // at() throws on a missing key, so a field that the reader did not report fails the test.
    EXPECT_EQ(p.at("defects"), "");
    // The joined list pins the order as well as the set of headers, so an extra one such as Bcc
    // would show up here.
    EXPECT_EQ(p.at("headers"), "Content-Type,MIME-Version,From,To,Subject");
    EXPECT_EQ(p.at("content_type"), "multipart/mixed");
    EXPECT_EQ(p.at("preamble"), "None");
    EXPECT_EQ(p.at("epilogue"), "''");
    EXPECT_EQ(p.at("Subject"), "Kitap Okuma Karnesi - " + name);
    EXPECT_EQ(p.at("From"), "ogretmen@example.com");
    EXPECT_EQ(p.at("To"), "veli@example.com");
    // ASSERT stops the test here because the checks below rely on there being two parts.
    ASSERT_EQ(p.at("parts"), "2");
    EXPECT_EQ(p.at("part0 headers"), "Content-Type,MIME-Version,Content-Transfer-Encoding");
    EXPECT_EQ(p.at("part0 type"), "text/plain");
    EXPECT_EQ(p.at("charset"), "utf-8");
    EXPECT_EQ(p.at("part0 cte"), "base64");
    EXPECT_EQ(p.at("text"), expected_body(name));
    EXPECT_EQ(p.at("part1 headers"),
              "Content-Type,MIME-Version,Content-Transfer-Encoding,Content-Disposition");
    EXPECT_EQ(p.at("part1 type"), "application/octet-stream");
    EXPECT_EQ(p.at("part1 cte"), "base64");
    EXPECT_EQ(p.at("disposition"), "attachment");
    // The file name is not simplified: quotes, backslashes and semicolons from the name must come
    // back too.
    EXPECT_EQ(p.at("filename"), name + "_Karne.pdf");
    EXPECT_EQ(p.at("attachment"), card);
}

// The long names force folding: "Subject: Kitap Okuma Karnesi - " takes 31 characters and
// LongAscii adds 80, well over the limit of 78. LooksEncoded must come back as the literal text,
// not decoded to "Sahte".
INSTANTIATE_TEST_SUITE_P(
    , CardMessageNames,
    ::testing::Values(NameCase{"Ascii", "Ali Veli"},
                      NameCase{"TurkishLetters", "Çağrı Öztürk-İnce ığüşöç"},
                      NameCase{"LongTurkish",
                               "Şükrü Gülşen Ayşegül Ömer Faruk Işıl İlkay Çiğdem Yıldırım "
                               "Karaağaçlıoğlu Özdemir"},
                      NameCase{"LongAscii",
                               "Abdurrahman Muhammed Mustafa Kemal Ahmet Mehmet Ali Veli "
                               "Karamanoglu Sultanahmet"},
                      NameCase{"QuotesAndBackslash", "O\"Neil \\ Ali; x=y"},
                      NameCase{"LooksEncoded", "=?utf-8?q?Sahte?="}, NameCase{"Missing", "nan"},
                      NameCase{"Empty", ""},
                      NameCase{"HeaderInjection", "Ali\r\nBcc: gizli@example.com\r\n\r\nek metin"},
                      NameCase{"ControlsAndEmoji", "Ali\tVeli\x01 📚"}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(CardMessage, AddressHeadersKeepTheirTextAndAddresses) {
    struct Case {
        std::string from, to, from_addresses, to_addresses;
    };
    // Accented display names must be encoded without touching the addresses, and the comma inside
    // the quoted name must not split one recipient into two.
    const Case cases[] = {
        {"Öğretmen Ayşe <ogretmen@example.com>", "veli1@example.com, Veli Bey <veli2@example.com>",
         "ogretmen@example.com", "veli1@example.com,veli2@example.com"},
        {"ogretmen@example.com", "Gülşen Hanım <gulsen@example.com>, Işık Bey <isik@example.com>",
         "ogretmen@example.com", "gulsen@example.com,isik@example.com"},
        {"ogretmen@example.com", "\"Yılmaz, Ayşe\" <ayse@example.com>", "ogretmen@example.com",
         "ayse@example.com"},
        {"ogretmen@example.com", "Gülşen Öztürk <gulsen@example.com>, baba@example.com",
         "ogretmen@example.com", "gulsen@example.com,baba@example.com"},
    };
    for (const auto& c : cases) {
        const std::string message = build_card_message({c.from, c.to, "Ali", "x"});
        expect_wire_form(message);
        const Parsed p = read_with_python(message);
        EXPECT_EQ(p.at("defects"), "");
        EXPECT_EQ(p.at("From"), c.from);
        EXPECT_EQ(p.at("To"), c.to);
        EXPECT_EQ(p.at("From addresses"), c.from_addresses);
        EXPECT_EQ(p.at("To addresses"), c.to_addresses);
    }
}

TEST(CardMessage, SubjectTakesTheShorterEncoding) {
    // Searching with the leading CR LF finds the header only at the start of a line. The result is
    // the first physical line, without its line end; a folded continuation is left out.
    const auto subject_line = [](const std::string& name) {
        const std::string m = build_card_message({"a@example.com", "b@example.com", name, ""});
        const auto at = m.find("\r\nSubject: ");
        return m.substr(at + 2, m.find("\r\n", at + 2) - at - 2);
    };
    // Mostly ASCII: Q keeps the letters readable and is shorter.
    EXPECT_EQ(subject_line("Ayşe"), "Subject: =?utf-8?q?Kitap_Okuma_Karnesi_-_Ay=C5=9Fe?=");
    // Mostly Turkish letters: every one costs six characters in Q, so B is shorter.
    EXPECT_EQ(subject_line("ÇĞİÖŞÜçğıöşü").rfind("Subject: =?utf-8?b?", 0), 0u);
}

// 57 bytes fill a line exactly and 58 spill over into a second; 114 and 115 do the same at the
// next line. The large card needs 52632 lines.
TEST(CardMessage, EmptyAndLargeCardsArriveWhole) {
    // Around the 57 bytes of one 76-character line, and one large card.
    for (const std::size_t size : {0, 1, 2, 56, 57, 58, 114, 115, 3'000'000}) {
        const std::string card = card_like_bytes(size);
        const std::string message =
            build_card_message({"ogretmen@example.com", "veli@example.com", "Ayşe", card});
        const Parsed p = read_with_python(message);
        EXPECT_EQ(p.at("defects"), "") << size;
        EXPECT_EQ(p.at("attachment"), card) << size;
    }
}

// The body lines exactly as mail readers have always received them: the standard alphabet
// with "=" padding, 76 characters a line, CR LF between lines and none after the last.
TEST(Base64Lines, StandardAlphabetPaddingAndLineBreaks) {
    std::string line_of_a;  // 57 bytes "aaa" fill one line of 76
    for (int i = 0; i < 19; ++i) line_of_a += "YWFh";
    const std::string line_of_zero(76, 'A');
    // The bytes fb ff bf split into the values 62, 63, 62, 63, which pins "+" and "/" and also
    // shows that bytes above 0x7f are not sign-extended.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
        {std::string(57, 'a'), line_of_a},
        {std::string(58, 'a'), line_of_a + "\r\nYQ=="},
        {std::string(114, '\0'), line_of_zero + "\r\n" + line_of_zero},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(base64_lines(bytes), expected) << bytes.size();
        // The predicted size must count padding and inner line breaks: 58 bytes give 76 + 2 + 4 =
        // 82.
        EXPECT_EQ(base64_lines_size(bytes.size()), expected.size()) << bytes.size();
    }
}

// Unlike the student's name, which is encoded with its control characters, an address holding one
// is rejected. The list also covers DEL, U+0085 as UTF-8, a byte that is invalid in UTF-8, and a
// NUL, whose string needs an explicit length.
TEST(CardMessage, SenderOrParentMailWithControlCharactersIsRefused) {
    for (const std::string& bad : std::vector<std::string>{
             "a@b.com\r\nBcc: x@y.com", "a@b.com\n", "a@b.com\r", "a\t@b.com", "a@b.com\x7f",
             "a@b.com\xc2\x85", "a@b.com\xff", std::string("a\0b", 3)}) {
        EXPECT_THROW(build_card_message({bad, "veli@example.com", "Ali", "x"}), MailError);
        EXPECT_THROW(build_card_message({"ogretmen@example.com", bad, "Ali", "x"}), MailError);
    }
    try {
        build_card_message({"ogretmen@example.com", "v@e.com\r\n", "Ali", "x"});
    } catch (const MailError& e) {
        EXPECT_STREQ(e.what(),
                     "Veli maili geçersiz: satır sonu ya da başka bir denetim karakteri içeriyor.");
    }
}

}  // namespace
}  // namespace orvelin::mail
