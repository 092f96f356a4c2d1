/*
 * Gives the current local time from a replaceable function kept in one static, falling back to the
 * machine's clock while that function is empty.
 */
#include "store/clock.h"

#include <ctime>
#include <utility>

namespace orvelin::store {
namespace {

std::function<DateTime()>& test_clock() {
    static std::function<DateTime()> clock;
    return clock;
}

DateTime machine_now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0: 126 and 2 become 2026 and 3.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

DateTime now() {
    const auto& clock = test_clock();
    return clock ? clock() : machine_now();
}

void set_clock_for_testing(std::function<DateTime()> clock) { test_clock() = std::move(clock); }

}  // namespace orvelin::store
