#pragma once
// Draws one recorded panel into its cell of the figure.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/chart/axes.h"
#include "reports/chart/pen.h"

namespace orvelin::reports::chart {

struct PanelDrawing {
    // `floor` is the lowest height the panel's x tick labels may reach: the top of the panel
    // below, or the figure's lower edge.
    static void draw(Pen& pen, const Axes& axes, const Box& cell, double floor);
};

// Turned category labels shortened with "…" where they do not fit their slots. Labels turned
// `degrees` (0 < degrees < 90) anticlockwise and centred on ticks `spacing` apart are parallel
// bands `text_height` thick: equal lengths never meet, but a label longer than the one to its
// right by more than the gap between them runs over it, so each may be at most that much longer
// than the labels to its right; none may reach down more than `depth`. `width` measures a text.
std::vector<std::string> turned_labels_in_slots(
    const std::vector<std::string>& labels, double spacing, double degrees, double text_height,
    double depth, const std::function<double(std::string_view)>& width);

// Where a legend of size w × h goes inside `panel`: of the anchor places (upper right first),
// the first one whose box meets the fewest of `rects`, `points` and `segments`.
Box best_legend_place(const Box& panel, double w, double h, double edge_gap,
                      const std::vector<Box>& rects,
                      const std::vector<std::pair<double, double>>& points,
                      const std::vector<std::array<double, 4>>& segments);

}  // namespace orvelin::reports::chart
