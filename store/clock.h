#pragma once
// The one place that says what "now" is. Tests replace it to run at any date.

#include <functional>

#include "store/date_time.h"

namespace orvelin::store {

// The machine's local date and time (or the test clock, when one is set).
DateTime now();

// Replaces the clock; an empty function restores the machine's clock.
void set_clock_for_testing(std::function<DateTime()> clock);

}  // namespace orvelin::store
