#pragma once
// Draws one recorded panel into its cell of the figure.

#include "reports/chart/axes.h"
#include "reports/chart/pen.h"

namespace orvelin::reports::chart {

struct PanelDrawing {
    static void draw(Pen& pen, const Axes& axes, const Box& cell);
};

// Where a legend of size w × h goes inside `panel`: of the anchor places (upper right first),
// the first one whose box meets the fewest of `rects`, `points` and `segments`.
Box best_legend_place(const Box& panel, double w, double h, double edge_gap,
                      const std::vector<Box>& rects,
                      const std::vector<std::pair<double, double>>& points,
                      const std::vector<std::array<double, 4>>& segments);

}  // namespace orvelin::reports::chart
