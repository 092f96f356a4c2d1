// Runs the record-date fuzz target on generated inputs, so the ordinary test run (which is
// built with GCC, without libFuzzer) exercises it too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(RecordDateFuzz, GeneratedTextsKeepTheRules) {
    std::mt19937 random(20250901);
    const std::string alphabet = "0123456789.. -/\xC2\xA0";
    std::uniform_int_distribution<std::size_t> length(0, 14);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int dates = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text(length(random), ' ');
        for (char& c : text) {
            c = i % 10 == 0 ? static_cast<char>(byte(random)) : alphabet[pick(random)];
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        dates += text.size() == 10 && text[2] == '.' ? 1 : 0;
    }
    EXPECT_GT(dates, 0);
}
