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

}  // namespace
}  // namespace orvelin::utf8
