// The addresses of a From or To text: what goes into MAIL FROM and RCPT TO.
#include "mail/address_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelin::mail {
namespace {

// Keeps only the addresses, in the order of the text, so a case compares plain strings and ignores
// display names.
std::vector<std::string> addresses(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& entry : parse_address_list(text)) out.push_back(entry.address);
    return out;
}

TEST(AddressList, TakesTheAddressOfEveryEntry) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Commas, "<" and an escaped quote inside a quoted name must not end the entry. Empty pieces
    // between commas give no entry, and "nan" shows that a text without "@" is still taken as an
    // address.
    const Case cases[] = {
        {"veli@example.com", {"veli@example.com"}},
        {" veli@example.com ", {"veli@example.com"}},
        {"a@example.com,b@example.com , c@example.com",
         {"a@example.com", "b@example.com", "c@example.com"}},
        {"Veli Bey <veli@example.com>", {"veli@example.com"}},
        {"<veli@example.com>", {"veli@example.com"}},
        {"\"Yılmaz, Ayşe\" <a@example.com>, b@example.com", {"a@example.com", "b@example.com"}},
        {"\"x \\\" <y, z\" <a@example.com>", {"a@example.com"}},
        {"a@example.com,, ,b@example.com,", {"a@example.com", "b@example.com"}},
        {"", {}},
        {"nan", {"nan"}},
    };
    // The input is printed with a failure, because all cases share this one check.
    for (const auto& c : cases) EXPECT_EQ(addresses(c.text), c.expected) << c.text;
}

TEST(AddressList, KeepsTheDisplayNameApart) {
    const auto entries = parse_address_list("Öğretmen Ayşe <ogretmen@example.com>");
    // Stops the test when the count is wrong, since entries[0] below needs an entry to read.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].phrase, "Öğretmen Ayşe");
    EXPECT_TRUE(entries[0].angle);
}

}  // namespace
}  // namespace orvelin::mail
