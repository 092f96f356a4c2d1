#pragma once
// Value axes: the automatic range around the data and "nice" tick positions and labels.

#include <optional>
#include <string>
#include <vector>

namespace orvelin::reports::chart {

struct Range {
    double lo = 0, hi = 1;
};

// The data's extent widened by the data margin on each side, except that the range does not
// pass a sticky value (0 under bars and filled areas) that the data reaches. No data gives
// 0..1; data of one value is first widened a little around it.
Range auto_range(std::optional<Range> data, const std::vector<double>& sticky);

// Ticks at multiples of 1, 2, 2.5 or 5 × 10^k inside `r`, the finest step that gives at most
// `max_ticks` of them.
std::vector<double> nice_ticks(Range r, int max_ticks);

// The tick labels, all with the decimals that the step needs ("0", "0.5", "2.5", "0.25").
std::vector<std::string> tick_labels(const std::vector<double>& ticks);

// `value` with `decimals` digits after a decimal point, whatever the locale; "nan", "inf" or
// "-inf" for a value that is not a number. `decimals` is at most 20.
std::string fixed_text(double value, int decimals);

}  // namespace orvelin::reports::chart
