#pragma once
// The kinds of page the reports draw, with small made-up data, for the chart tests.

#include <string>

#include "reports/chart/figure.h"
#include "reports/pdf/font_set.h"

namespace orvelin::reports::testing {

// Four panels on 10 × 14 inches: bars, bars, a line with markers over a filled area, and bars
// with a dashed average line and its legend.
void draw_four_panels(const pdf::FontSet& fonts, const std::string& path);
// One line chart of 10 × 6 inches with a dashed grid.
void draw_line_chart(const pdf::FontSet& fonts, const std::string& path);
// Four panels with a pie, an unclipped dashed line and a rounded text box; `done` of `target`.
void draw_audit_page(const pdf::FontSet& fonts, const std::string& path, double done,
                     double target);

}  // namespace orvelin::reports::testing
