#include "entry/text.h"

#include <gtest/gtest.h>

namespace orvelin::entry {
namespace {

TEST(Trim, RemovesWhitespaceAtBothEndsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Ali  ", "Ali"},
        {"\tAli Veli\r\n", "Ali Veli"},
        {"\xC2\xA0"
         "Çağla\xE3\x80\x80",
         "Çağla"},  // no-break and ideographic space
        {"\xE2\x80\x89x\xE2\x80\x8A", "x"},
        {"   ", ""},
        {"", ""},
        {"İ", "İ"},  // a lead byte alone is not whitespace
        {"a\xC2", "a\xC2"},
        {"\x80", "\x80"},
        {"\xC0\xA0x\xE0\x80\xA0", "\xC0\xA0x\xE0\x80\xA0"},  // overlong spaces are not UTF-8
        {"\xE2\x80\x8B"
         "x",
         "\xE2\x80\x8B"
         "x"},  // zero-width space is not whitespace
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(RecordDateText, TwoDigitDayAndMonth) {
    EXPECT_EQ(record_date_text({2026, 1, 5}), "05.01.2026");
    EXPECT_EQ(record_date_text({2025, 12, 31}), "31.12.2025");
}

}  // namespace
}  // namespace orvelin::entry
