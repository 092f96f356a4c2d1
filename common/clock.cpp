/*
 * Gives the local time through a replaceable clock: now() asks the function held by test_clock()
 * when one is set and otherwise reads the system time. Setting and asking share that one object,
 * so replace it only while no other thread calls now().
 */
#include "common/clock.h"

#include <utility>

namespace orvelin {
namespace {

std::function<DateTime()>& test_clock() {
    static std::function<DateTime()> clock;
    return clock;
}

// The C library's conversions that do not share a static result between threads.
std::tm local_time_of(std::time_t t) {
    std::tm fields{};
#ifdef _WIN32
    localtime_s(&fields, &t);
#else
    localtime_r(&t, &fields);
#endif
    return fields;
}

DateTime machine_now() {
    const std::tm local = local_time_of(std::time(nullptr));
    // tm counts years from 1900 and months from 0: 125 and 8 mean September 2025.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

DateTime now() {
    const auto& clock = test_clock();
    return clock ? clock() : machine_now();
}

void set_clock_for_testing(std::function<DateTime()> clock) { test_clock() = std::move(clock); }

std::tm utc_time_of(std::time_t t) {
    std::tm fields{};
#ifdef _WIN32
    gmtime_s(&fields, &t);
#else
    gmtime_r(&t, &fields);
#endif
    return fields;
}

}  // namespace orvelin
