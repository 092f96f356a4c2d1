// Numbers and text strings as the PDF writer spells them.

#include "reports/pdf/pdf_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvelin::reports::testing {
namespace {

// The expected strings carry no trailing zeros, no bare decimal point and no exponent, and halves
// go away from zero (0.0005 to 0.001, -0.05 to -0.1). NaN and infinity have no spelling in PDF and
// are expected as 0.
TEST(PdfSyntax, NumbersAreShortFixedPoint) {
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {0, 3, "0"},
        {12.5, 3, "12.5"},
        {595.2756, 4, "595.2756"},
        {595.2756, 3, "595.276"},
        {-3.14159, 3, "-3.142"},
        {-0.0004, 3, "0"},  // rounds to zero: no minus sign
        {0.0005, 3, "0.001"},
        {1e-9, 3, "0"},
        {100, 0, "100"},
        {10, 3, "10"},
        {100.01, 4, "100.01"},
        {0.123456, 6, "0.123456"},
        {0.1, 6, "0.1"},
        {-98.76, 1, "-98.8"},
        {0.18039215, 4, "0.1804"},
        {1234567.0001, 3, "1234567"},
        {-0.05, 1, "-0.1"},
        {7.25, 2, "7.25"},
        {-2.5, 2, "-2.5"},
        {0.000015, 5, "0.00002"},
        {-12.0000011, 6, "-12.000001"},
        {999999999999.9, 0, "1000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "0"},
        {std::numeric_limits<double>::infinity(), 3, "0"},
    };
    for (const auto& c : cases) {
        std::string out;
        pdf::syntax::number(out, c.value, c.decimals);
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

TEST(PdfSyntax, TextStringsAreUtf16WithSurrogatesAndStrayBytesReplaced) {
    std::string out;
    // FEFF is the byte order mark, 0041 and 015F are the two letters, the four-byte character
    // U+1F600 becomes the pair D83D DE00, and the lone FF byte becomes the replacement character
    // FFFD.
    pdf::syntax::text_string(out, "Aş\xF0\x9F\x98\x80\xFF");
    EXPECT_EQ(out, "<FEFF0041015FD83DDE00FFFD>");
}

}  // namespace
}  // namespace orvelin::reports::testing
