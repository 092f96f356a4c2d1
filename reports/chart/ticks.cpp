/*
 * Picks the span of a value axis, places round tick values in it and writes them as text.
 * auto_range gives a span, nice_ticks turns a span into positions, and tick_labels formats
 * positions through fixed_text with one shared number of decimals. The functions keep no state
 * between calls.
 */
#include "reports/chart/ticks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "reports/chart/style.h"

namespace orvelin::reports::chart {

Range auto_range(std::optional<Range> data, const std::vector<double>& sticky) {
    if (!data) return {0, 1};
    Range d = *data;
    // A span this small against its own values counts as one value, since a margin taken from it
    // would be next to nothing: 40..40 becomes 38..42 and 0..0 becomes -0.05..0.05.
    if (d.hi - d.lo <= 1e-12 * std::max(1.0, std::abs(d.lo))) {
        const double widen = d.lo == 0 ? 0.05 : 0.05 * std::abs(d.lo);
        d = {d.lo - widen, d.hi + widen};
    }
    const double margin = (d.hi - d.lo) * style::data_margin;
    Range r{d.lo - margin, d.hi + margin};
    for (const double s : sticky) {
        if (s <= data->lo && s > r.lo) r.lo = s;
        if (s >= data->hi && s < r.hi && s > r.lo) r.hi = s;
    }
    return r;
}

std::vector<double> nice_ticks(Range r, int max_ticks) {
    if (!(r.hi > r.lo) || !std::isfinite(r.lo) || !std::isfinite(r.hi)) return {};
    max_ticks = std::max(max_ticks, 2);
    static constexpr double steps[] = {1, 2, 2.5, 5, 10};
    const double span = r.hi - r.lo;
    // The power of ten at or below the average gap. For 0..10 and at most 5 ticks the gap is 2 and
    // the scale 1; steps 1 and 2 give 11 and 6 ticks, so 2.5 with its 5 ticks is taken.
    double scale = std::pow(10.0, std::floor(std::log10(span / max_ticks)));
    for (int round = 0; round < 3; ++round, scale *= 10) {
        for (const double s : steps) {
            const double step = s * scale;
            // The 1e-9 keeps a tick that sits on an end of the range when the division lands a
            // hair to the wrong side.
            const double first = std::ceil(r.lo / step - 1e-9);
            const double last = std::floor(r.hi / step + 1e-9);
            if (last - first + 1 > max_ticks) continue;
            std::vector<double> ticks;
            for (double k = first; k <= last; ++k) {
                const double v = k * step;
                ticks.push_back(v == 0 ? 0 : v);  // no "-0"
            }
            return ticks;
        }
    }
    return {r.lo, r.hi};
}

std::vector<std::string> tick_labels(const std::vector<double>& ticks) {
    int decimals = 0;
    for (const double t : ticks) {
        while (decimals < 6) {
            const double scaled = t * std::pow(10.0, decimals);
            if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled))) {
                break;
            }
            ++decimals;
        }
    }
    // A step below 1 shows its decimals on every label, whole values included ("1.0").
    std::vector<std::string> labels;
    for (const double t : ticks) {
        labels.push_back(fixed_text(t == 0 ? 0.0 : t, decimals));
    }
    return labels;
}

std::string fixed_text(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Room for any double in fixed form: 309 digits, a sign, a point and the decimals.
    char text[340];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                 std::clamp(decimals, 0, 20));
    return std::string(text, r.ptr);
}

}  // namespace orvelin::reports::chart
