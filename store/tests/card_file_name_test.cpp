#include "store/card_file_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orvelin::store {
namespace {

TEST(CardNumbers, NamesThatDifferOnlyInCaseAreNumberedInListOrder) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int> numbers;
    };
    const std::vector<Case> cases = {
        {{"Can Kaya", "Ali", "can Kaya", "CAN KAYA"}, {1, 1, 2, 3}},
        // The same name listed twice is one student: one number, one card.
        {{"Can Kaya", "can Kaya", "Can Kaya"}, {1, 2, 1}},
        // The four Turkish i's count as one letter, whichever disk the cards land on.
        {{"Işık", "ışık", "IŞIK", "işık", "İŞİK"}, {1, 2, 3, 4, 5}},
        {{"KADİR", "Kadir", "KADIR"}, {1, 2, 3}},
        // Other scripts and accented letters by their own case pairs.
        {{"Արամ", "ԱՐԱՄ", "Çağla", "ÇAĞLA", "Ölçer"}, {1, 2, 1, 2, 1}},
        // A name that cannot be a file name takes no number and no place.
        {{"a/b", "A/B", "Ali", "nan", "NaN"}, {0, 0, 1, 1, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card_numbers(c.names), c.numbers) << c.names.size() << " names";
    }
}

TEST(CardNumbers, NumberedCardsGetNamesOfTheirOwn) {
    EXPECT_EQ(karne_dosya_yolu("Can Kaya"), "Ciktilar/karneler/Can Kaya_Karne.pdf");
    EXPECT_EQ(karne_dosya_yolu("can Kaya", 2), "Ciktilar/karneler/can Kaya_Karne_2.pdf");
    EXPECT_EQ(card_file_name("can Kaya", 1), "can Kaya_Karne.pdf");  // the mail attachment
    EXPECT_NE(card_name_problem(std::string(245, 'a'), 2), "");      // 257 bytes numbered
    EXPECT_EQ(card_name_problem(std::string(245, 'a'), 1), "");

    // Students whose names look like numbered cards: every card file still differs from every
    // other in more than case.
    const std::vector<std::string> names = {"Can Kaya",   "can Kaya",   "can Kaya_Karne_2",
                                            "CAN KAYA_2", "can kaya_2", "Can Kaya_Karne",
                                            "ali",        "ALİ",        "Ali"};
    const std::vector<int> numbers = card_numbers(names);
    std::set<std::string> files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string folded;  // ASCII and the Turkish capitals are enough for these names
        for (char ch : card_file_name(names[i], numbers[i]))
            folded += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        for (std::string from : {"İ", "ı"}) {
            for (std::size_t at; (at = folded.find(from)) != std::string::npos;)
                folded.replace(at, from.size(), "i");
        }
        EXPECT_TRUE(files.insert(folded).second) << names[i] << " meets another card";
    }
}

}  // namespace
}  // namespace orvelin::store
