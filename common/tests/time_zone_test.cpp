// Reading the local time zone once gives the same local times as reading it every time, and a
// zone the user chose stays.

#include "common/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace orvelin {
namespace {

std::tm local(std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

TEST(TimeZone, ReadingTheZoneOnceKeepsLocalTimesAndAUsersChoice) {
    const std::time_t moments[] = {0, 1'700'000'000, 1'774'400'000, 1'793'000'000};

    unsetenv("TZ");
    tzset();
    std::string before;
    for (const std::time_t t : moments) {
        const std::tm tm = local(t);
        before += std::to_string(tm.tm_hour) + ":" + std::to_string(tm.tm_isdst) + " ";
    }
    read_local_time_zone_once();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    std::string after;
    for (const std::time_t t : moments) {
        const std::tm tm = local(t);
        after += std::to_string(tm.tm_hour) + ":" + std::to_string(tm.tm_isdst) + " ";
    }
    EXPECT_EQ(after, before);

    setenv("TZ", "Europe/Istanbul", 1);
    read_local_time_zone_once();
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Istanbul");
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace orvelin
