#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace orvelin::utf8 {
namespace {

TEST(Utf8, EncodesAndDecodesEveryLength) {
    for (const char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'ç', U'\x7FF', U'\x800', U'ğ',
                             U'\xFFFD', U'\xFFFF', U'\x10000', U'\x1F600', U'\x10FFFF'}) {
        std::string bytes = "x";
        append(bytes, c);
        char32_t back = 0;
        const std::size_t n = decode(bytes, 1, back);
        EXPECT_EQ(n, bytes.size() - 1) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(back, c);
    }
    std::string s;
    append(s, U'ş');
    EXPECT_EQ(s, "ş");
}

TEST(Utf8, RefusesWhatIsNotOneSequence) {
    const char* const refused[] = {
        "\x80",              // stray continuation byte
        "\xC0\xAF",          // overlong slash
        "\xC1\xBF",          // overlong
        "\xE0\x80\xA0",      // overlong space
        "\xE0\x9F\xBF",      // overlong
        "\xF0\x8F\xBF\xBF",  // overlong
        "\xED\xA0\x80",      // high surrogate
        "\xED\xBF\xBF",      // low surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xF5\x80\x80\x80",  // bad lead byte
        "\xF8\x90\x80\x80",  // bad lead byte
        "\xFF",              // bad lead byte
        "\xC3",              // truncated
        "\xE2\x82",          // truncated
        "\xC3\x41",          // bad continuation byte
        "\xE2\x28\xA1",      // bad continuation byte
    };
    for (const std::string s : refused) {
        char32_t c = U'?';
        EXPECT_EQ(decode(s, 0, c), 0u) << testing::PrintToString(s);
        EXPECT_EQ(c, U'?');
    }
    char32_t c = 0;
    EXPECT_EQ(decode("a\xC3\xA7", 1, c), 2u);  // a sequence that ends the text
    EXPECT_EQ(c, U'ç');
}

TEST(Utf8, CountsCharactersAndUtf16Units) {
    struct Case {
        std::string text;
        std::size_t code_points, utf16_units;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"Ali", 3, 3},
        {"Şükrü Öğün", 10, 10},    // two-byte letters
        {"\xE2\x82\xAC 5", 3, 3},  // a three-byte sign
        {"a\xF0\x9F\x98\x80"
         "b",
         3, 4},               // an emoji is one character, two UTF-16 units
        {"\x80\x80x", 1, 1},  // stray continuation bytes count nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code_points(c.text), c.code_points) << c.text;
        EXPECT_EQ(utf16_units(c.text), c.utf16_units) << c.text;
    }
    const std::string name =
        "Çağ\xF0\x9F\x98\x80"
        "x";
    EXPECT_EQ(prefix_bytes(name, 0), 0u);
    EXPECT_EQ(prefix_bytes(name, 2), 3u);  // "Ça"
    EXPECT_EQ(prefix_bytes(name, 3), 5u);  // "Çağ", never half of ğ
    EXPECT_EQ(prefix_bytes(name, 4), 9u);  // with the whole emoji
    EXPECT_EQ(prefix_bytes(name, 9), name.size());
}

}  // namespace
}  // namespace orvelin::utf8
