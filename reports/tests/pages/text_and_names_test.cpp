// Names in capitals and names as card file names.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "reports/text_case.h"
#include "store/card_file_name.h"

namespace orvelin::reports {
namespace {

using store::card_name_problem;
using store::karne_dosya_yolu;

// Full mapping lets a text grow: "ß" becomes "SS", the ligature "ﬁ" two letters, and "ΐ" a capital
// with two combining marks. Characters without a capital stay as they are.
TEST(UnicodeUpper, FollowsTheLocaleIndependentFullMapping) {
    // The case with the stray byte is split into several literals because a hex escape takes in
    // all hex digits that follow: "\xFFb" would be read as one escape.
    const std::pair<std::string, std::string> cases[] = {
        {"Ali Yilmaz", "ALI YILMAZ"},
        {"ılık işçi", "ILIK IŞÇI"},  // both i and ı become I, never İ, in any locale
        {"şğçöü ŞĞÇÖÜ İ", "ŞĞÇÖÜ ŞĞÇÖÜ İ"},
        {"Straße", "STRASSE"},
        {"ﬁne", "FINE"},
        {"àéîõüÿ ā ő ž ǆ", "ÀÉÎÕÜŸ Ā Ő Ž Ǆ"},
        {"ə", "Ə"},
        {"αβγ ς άή ΐ", "ΑΒΓ Σ ΆΉ \u0399\u0308\u0301"},
        {"иван ёж ґ", "ИВАН ЁЖ Ґ"},
        {"ẞ 123 _-.", "ẞ 123 _-."},
        {"中文", "中文"},
        // One name from each script a hand-made table tends to miss.
        {"Trương Thị Ơn", "TRƯƠNG THỊ ƠN"},  // Vietnamese
        {"ɖɛɔ Ɛwe", "ƉƐƆ ƐWE"},              // West African
        {"ἀλέξανδρος ᾳ", "ἈΛΈΞΑΝΔΡΟΣ ΑΙ"},   // Greek Extended
        {"ნინო", "ᲜᲘᲜᲝ"},            // Georgian
        {"a\xFF"
         "b",
         "A\xFF"
         "B"},                     // bytes that are not UTF-8 stay
        {"\xC0\xAF", "\xC0\xAF"},  // an overlong slash is not a slash
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(unicode_upper(in), want) << in;
}

TEST(CardFileName, AcceptsOrdinaryNamesIncludingNan) {
    for (std::string name : {"Ali Yılmaz", "nan", "Ayşe-Nur O'Brien", "Jean.Luc", "CONRAD", "COM10",
                             "LPT", "a..b", "Ömer Çağrı Ünal", ".gizli",
                             // the file name goes on after these: "CON_Karne.pdf", "x._Karne.pdf"
                             "CON", "con", "NUL", "COM1", "x.", "x ", "Ali ", ".", "..", ""}) {
        EXPECT_EQ(card_name_problem(name), "") << name;
        EXPECT_EQ(karne_dosya_yolu(name), "Ciktilar/karneler/" + name + "_Karne.pdf");
    }
    // The longest name accepted: 245 bytes and the 10 of "_Karne.pdf" make 255, the usual limit
    // for a file name. One byte more is among the refused names below.
    EXPECT_EQ(card_name_problem(std::string(245, 'a')), "");
}

// A device name counts as reserved once a dot follows it, in any case, with a blank before the dot
// or with a superscript digit. Without the dot, "CON" is accepted above, since the file is then
// called "CON_Karne.pdf".
TEST(CardFileName, RefusesWhatCouldLeaveTheFolderOrThatAFileSystemRefuses) {
    // The name with a zero byte needs its length given. Built from the literal alone it would end
    // at the zero and be the ordinary name "a".
    const std::string refused[] = {
        "../x",
        "a/b",
        "a\\b",
        "/etc/passwd",
        "Con.txt",
        "PRN.x",
        "aux.",
        "COM1.a",
        "LPT\xC2\xB9.b",
        "CON .x",
        "nul.tar.gz",
        "lpt9.pdf",
        "a<b",
        "a>b",
        "a:b",
        "a\"b",
        "a|b",
        "a?b",
        "a*b",
        "a\tb",
        "a\nb",
        std::string("a\0b", 3),
        "a\x7F",
        "a\xC2\x85",
        "a\xFF",
        "\xC0\xAF",
        std::string(246, 'a'),
    };
    for (const std::string& name : refused) {
        EXPECT_NE(card_name_problem(name), "") << name;
        try {
            karne_dosya_yolu(name);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // names run.
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("öğrencinin karnesi oluşturulamadı"),
                      std::string::npos);
        }
    }
}

TEST(CardFileName, TheFailureTextNamesTheStudentPrintably) {
    try {
        karne_dosya_yolu("../Ali");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"../Ali\" adlı öğrencinin karnesi oluşturulamadı: ad klasör ayırıcı "
                  "içeriyor");
    }
    try {
        karne_dosya_yolu("Ali\nVeli");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The line break must appear as the visible escape \x0A, so that the message stays on one
        // line.
        EXPECT_NE(std::string(e.what()).find("\"Ali\\x0AVeli\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace orvelin::reports
