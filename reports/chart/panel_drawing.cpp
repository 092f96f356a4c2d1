/*
 * Paints one recorded panel through a Pen, back to front. draw() settles the panel rectangle and
 * title, and finishes early for a pie. Otherwise it derives the axis ranges, maps data to page
 * points, and paints background, grid, clipped series, reference lines, frame, ticks, legend and
 * text boxes. The shapes gathered while painting series and reference lines go to
 * best_legend_place, so the legend has to come after them. Turned category labels pass through
 * turned_labels_in_slots, which measures with the font current on the canvas, so that font must be
 * set first.
 */
#include "reports/chart/panel_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "common/utf8.h"
#include "reports/chart/style.h"
#include "reports/chart/ticks.h"

namespace orvelin::reports::chart {
namespace {

using pdf::HAlign;
using pdf::VAlign;
using Points = std::vector<std::pair<double, double>>;

// True when any part of the segment lies in the box; touching an edge is enough. A segment wholly
// inside also counts, because the range 0 to 1 is then never narrowed to nothing.
bool segment_meets(const Box& b, double x1, double y1, double x2, double y2) {
    // Liang–Barsky: clip the segment's parameter range to the box.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    // One entry per side, in the order left, right, bottom, top: p is the movement towards the
    // outside of that side, q the distance from the start point to it, negative when the start is
    // already outside.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x1 - b.x0, b.x1 - x1, y1 - b.y0, b.y1 - y1};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this side never crosses it, so it is either outside for its whole
        // length or not limited by this side. Handling it here also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters through this side, so t raises the start; otherwise
        // it leaves and t lowers the end. For a box from 0 to 10 and a segment from (-5, 5) to (5,
        // 5), the left side gives t0 = -5 / -10 = 0.5 and the right side 1.5, so 0.5 to 1 remains.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

// The data's extent on one axis, and the values the automatic range must not pass.
struct Extent {
    // Stays unset until the first finite value arrives, so a panel without data can be told from
    // one whose data is all zero.
    std::optional<Range> data;
    std::vector<double> sticky;
    void add(double v) {
        if (!std::isfinite(v)) return;
        if (!data) {
            data = Range{v, v};
        } else {
            data->lo = std::min(data->lo, v);
            data->hi = std::max(data->hi, v);
        }
    }
};

// `text` cut to at most `room` wide with "…" at its end (never inside a character, no blank
// before the "…"); "…" alone when not even one character fits.
std::string cut_to(std::string_view text, double room,
                   const std::function<double(std::string_view)>& width) {
    constexpr std::string_view ellipsis = "…";
    std::vector<std::size_t> ends;  // byte ends of the characters
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(text, i, c);
        // A byte that does not decode counts as one character, so the loop still moves forward.
        i += n == 0 ? 1 : n;
        ends.push_back(i);
    }
    const auto cut = [&](std::size_t characters) {
        std::string_view kept = text.substr(0, characters == 0 ? 0 : ends[characters - 1]);
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        return std::string(kept) + std::string(ellipsis);
    };
    // Binary search over the number of characters kept. The caller only comes here when the whole
    // text is too wide, which is why hi starts as not fitting. lo = 0 is never measured, so the
    // bare "…" can come out wider than room.
    std::size_t lo = 0, hi = ends.size();  // characters kept: lo fits (or is none), hi does not
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (width(cut(mid)) <= room)
            lo = mid;
        else
            hi = mid;
    }
    return cut(lo);
}

std::string percent_text(double share) { return fixed_text(share * 100, 1) + "%"; }

}  // namespace

// Works from the last label to the first, because each limit depends on the final, possibly
// shortened, lengths to the right. The angle must lie strictly between 0 and 90 degrees, since
// both its sine and cosine are divisors.
std::vector<std::string> turned_labels_in_slots(
    const std::vector<std::string>& labels, double spacing, double degrees, double text_height,
    double depth, const std::function<double(std::string_view)>& width) {
    const double turn = degrees * std::numbers::pi / 180;
    const double sin_a = std::sin(turn), cos_a = std::cos(turn);
    // A label of length L reaches down L·sin + height·cos below the top of its box.
    const double longest = std::max(0.0, (depth - text_height * cos_a) / sin_a);
    std::vector<std::string> out(labels);
    std::vector<double> lengths(labels.size());
    for (std::size_t i = labels.size(); i-- > 0;) {
        double room = longest;
        for (std::size_t k = 1; i + k < labels.size(); ++k) {
            // How much longer than the label k places to the right this one may be before its
            // upper end runs over it. Ticks so close that even equal labels touch set no bound.
            const double gap = 2 * (static_cast<double>(k) * spacing - text_height / sin_a) / cos_a;
            // The gap grows with k and room is at most longest, so no later label could tighten
            // the limit.
            if (gap > longest) break;  // that label and those after it are out of reach
            if (gap > 0) room = std::min(room, lengths[i + k] + gap);
        }
        if (width(out[i]) > room) out[i] = cut_to(labels[i], room, width);
        // Measured after the cut, so the labels further left are held against what is really
        // drawn.
        lengths[i] = width(out[i]);
    }
    return out;
}

Box best_legend_place(const Box& panel, double w, double h, double edge_gap,
                      const std::vector<Box>& rects, const Points& points,
                      const std::vector<std::array<double, 4>>& segments) {
    // The anchors are lower-left corners, so the legend's own width and height come off the right
    // and top edges.
    const double left = panel.x0 + edge_gap, right = panel.x1 - edge_gap - w;
    const double bottom = panel.y0 + edge_gap, top = panel.y1 - edge_gap - h;
    const double mid_x = (panel.x0 + panel.x1 - w) / 2, mid_y = (panel.y0 + panel.y1 - h) / 2;
    // Upper right, upper left, lower left, lower right, right, centre left, lower centre,
    // upper centre, centre.
    const std::pair<double, double> corners[] = {{right, top},    {left, top},    {left, bottom},
                                                 {right, bottom}, {right, mid_y}, {left, mid_y},
                                                 {mid_x, bottom}, {mid_x, top},   {mid_x, mid_y}};
    Box best;
    long fewest = -1;
    for (const auto& [x, y] : corners) {
        const Box b{x, y, x + w, y + h};
        // Every bar, point and segment met adds one, whatever the size of the overlap. A line's
        // vertices and its segments are counted separately.
        long covered = 0;
        for (const Box& r : rects) covered += b.overlaps(r);
        for (const auto& [px, py] : points) covered += b.contains(px, py);
        for (const auto& s : segments) covered += segment_meets(b, s[0], s[1], s[2], s[3]);
        // The strict comparison keeps the earlier place on a tie: with counts 2, 0, 0 the upper
        // left wins over the lower left. The -1 lets the first place in unconditionally.
        if (fewest < 0 || covered < fewest) {
            fewest = covered;
            best = b;
        }
    }
    return best;
}

void PanelDrawing::draw(Pen& pen, const Axes& a, const Box& cell, double floor) {
    pdf::Canvas& c = pen.canvas();
    Box panel = cell;
    if (a.is_pie_) {
        // Equal scale on both axes: the largest square that fits, centred in the cell.
        const double side = std::min(cell.x1 - cell.x0, cell.y1 - cell.y0);
        const double cx = (cell.x0 + cell.x1) / 2, cy = (cell.y0 + cell.y1) / 2;
        panel = {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
    }
    // Taken after the pie adjustment, so for a pie both are the side of the square, not of the
    // cell.
    const double pw = panel.x1 - panel.x0, ph = panel.y1 - panel.y0;
    const double tick_size = a.tick_label_size_.value_or(style::text_size);

    if (a.has_title_) {
        pen.text((panel.x0 + panel.x1) / 2, panel.y1 + a.title_style_.pad, a.title_,
                 {a.title_style_.bold, a.title_style_.size}, a.title_style_.colour, HAlign::centre,
                 VAlign::baseline);
    }

    if (a.is_pie_) {
        // Half the square spans pie_half_view radii, which leaves the space around the pie for its
        // labels.
        const double r = pw / 2 / style::pie_half_view;
        const double cx = (panel.x0 + panel.x1) / 2, cy = (panel.y0 + panel.y1) / 2;
        // Negative and non-finite values count as nothing here and again in the loop below. The
        // two must agree, or the shares would not add up to a full turn.
        double total = 0;
        for (const PieWedge& w : a.pie_)
            total += std::isfinite(w.value) ? std::max(w.value, 0.0) : 0;
        // All wedges first, then all texts: a text never hides under a later wedge (a wedge of
        // nothing puts its percentage where the next wedge begins).
        for (const bool texts : {false, true}) {
            // Starts at the top and runs anticlockwise, reset for each pass so that texts land on
            // their wedges. Values 3 and 7 give sweeps of 108 and 252 degrees: the first wedge
            // runs from 90 to 198 with its texts at 144, the second from 198 to 450 with its texts
            // at 324.
            double angle = 90;
            for (const PieWedge& w : a.pie_) {
                const double value = std::isfinite(w.value) ? std::max(w.value, 0.0) : 0;
                // With a total of zero every share is 0: no wedge is painted, but the labels and
                // percentages still are, all at the starting angle.
                const double share = total > 0 ? value / total : 0;
                const double sweep = share * 360;
                if (!texts && sweep > 0) pen.wedge(cx, cy, r, angle, angle + sweep, w.colour);
                if (texts) {
                    const double mid = (angle + sweep / 2) * std::numbers::pi / 180;
                    const double ux = std::cos(mid), uy = std::sin(mid);
                    const double lx = style::pie_label_radius * ux;
                    // Labels on the right half start at their anchor and those on the left half
                    // end there, so the text grows away from the pie.
                    pen.text(cx + r * lx, cy + r * style::pie_label_radius * uy, w.label,
                             {false, style::text_size}, {}, lx > 0 ? HAlign::left : HAlign::right,
                             VAlign::centre);
                    pen.text(cx + r * style::pie_percent_radius * ux,
                             cy + r * style::pie_percent_radius * uy, percent_text(share),
                             {false, style::text_size}, {}, HAlign::centre, VAlign::centre);
                }
                angle += sweep;
            }
        }
        // Nothing below applies to a pie, including the legend and text boxes.
        return;
    }

    // Axis ranges.
    const std::size_t n = a.categories_.size();
    Extent xe, ye;
    for (const Axes::Series& s : a.series_) {
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            const double x = static_cast<double>(i);
            if (s.kind == Axes::Series::Kind::bars) {
                if (!std::isfinite(s.values[i])) continue;
                // A bar is centred on its index and takes part with its full width: index 2 with
                // width 0.6 covers 1.7 to 2.3. Zero joins the y extent because bars stand on it.
                xe.add(x - s.width / 2);
                xe.add(x + s.width / 2);
                ye.add(0);
                ye.add(s.values[i]);
                ye.sticky.push_back(0);
            } else {
                if (!std::isfinite(s.values[i])) continue;
                xe.add(x);
                ye.add(s.values[i]);
                if (s.kind == Axes::Series::Kind::area) {
                    ye.add(0);
                    ye.sticky.push_back(0);
                }
            }
        }
    }
    // Reference lines widen only the y extent, so an automatic range reaches a target that lies
    // above all the data.
    for (const Axes::HLine& l : a.hlines_) ye.add(l.y);
    // A range given that has no width (or is not a number) is left to the automatic choice.
    auto usable = [](const std::optional<std::pair<double, double>>& lim) {
        return lim && std::isfinite(lim->first) && std::isfinite(lim->second) &&
               lim->first != lim->second;
    };
    // Given limits are used in the order written, so a first value above the second makes px or py
    // run the axis backwards.
    const Range xr =
        usable(a.xlim_) ? Range{a.xlim_->first, a.xlim_->second} : auto_range(xe.data, xe.sticky);
    const Range yr =
        usable(a.ylim_) ? Range{a.ylim_->first, a.ylim_->second} : auto_range(ye.data, ye.sticky);
    // lo falls on the panel's lower or left edge and hi on the opposite one. For a range of 0 to 4
    // across 200 points starting at 50, the value 3 lands at 50 + 3 / 4 * 200 = 200. The division
    // is why limits of equal value are turned away above.
    auto px = [&](double v) { return panel.x0 + (v - xr.lo) / (xr.hi - xr.lo) * pw; };
    auto py = [&](double v) { return panel.y0 + (v - yr.lo) / (yr.hi - yr.lo) * ph; };
    auto inside = [](double v, Range r) {
        // On a rising range this tolerance keeps a category that rounding has put just outside a
        // limit.
        const double eps = (r.hi - r.lo) * 1e-9;
        return v >= std::min(r.lo, r.hi) - eps && v <= std::max(r.lo, r.hi) + eps;
    };

    // Ticks: categories at 0, 1, 2, ... or nice values.
    std::vector<double> xticks;
    // Runs parallel to xticks, as the drawing loop uses one index for both; a category outside the
    // range must be left out of both.
    std::vector<std::string> xlabels;
    if (n > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!inside(static_cast<double>(i), xr)) continue;
            xticks.push_back(static_cast<double>(i));
            xlabels.push_back(a.categories_[i]);
        }
    } else {
        // Allows one tick for every three text sizes of width, so 240 points at size 8 give 10.
        // The clamp keeps at least one in a very narrow panel. The y axis needs only two sizes per
        // tick, because its labels stack by height.
        const int room = static_cast<int>(std::floor(pw / (tick_size * 3)));
        xticks = nice_ticks(xr, std::clamp(room, 1, style::max_ticks));
        xlabels = tick_labels(xticks);
    }
    const int y_room = static_cast<int>(std::floor(ph / (tick_size * 2)));
    const std::vector<double> yticks = nice_ticks(yr, std::clamp(y_room, 1, style::max_ticks));
    const std::vector<std::string> ylabels = tick_labels(yticks);

    if (a.background_) pen.fill_rect(panel, *a.background_);

    if (a.grid_) {
        const LineStyle g{style::grid_colour, style::grid_width, a.grid_dashed_, a.grid_opacity_,
                          0};
        for (const double t : xticks) pen.polyline({{px(t), panel.y0}, {px(t), panel.y1}}, g);
        for (const double t : yticks) pen.polyline({{panel.x0, py(t)}, {panel.x1, py(t)}}, g);
    }

    // The data, clipped to the panel; what the legend must avoid is kept on the way.
    std::vector<Box> rects;
    Points points;
    std::vector<std::array<double, 4>> segments;
    pen.begin_clip(panel);
    for (const Axes::Series& s : a.series_) {
        Points line;
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            // A missing value leaves its index unused but does not break a line or area: 4, NaN, 6
            // joins index 0 straight to index 2.
            if (!std::isfinite(s.values[i])) continue;
            const double x = static_cast<double>(i);
            if (s.kind == Axes::Series::Kind::bars) {
                Box bar{px(x - s.width / 2), py(0), px(x + s.width / 2), py(s.values[i])};
                // A negative value ends below the zero line. The corners are put in order because
                // the overlap test for the legend expects y0 below y1.
                if (bar.y1 < bar.y0) std::swap(bar.y0, bar.y1);
                pen.fill_rect(bar, s.colour);
                rects.push_back(bar);
            } else {
                line.emplace_back(px(x), py(s.values[i]));
            }
        }
        if (s.kind == Axes::Series::Kind::area && !line.empty()) {
            // The area is closed down to zero under its first and last finite points, not at the
            // panel's edges.
            Points polygon{{line.front().first, py(0)}};
            polygon.insert(polygon.end(), line.begin(), line.end());
            polygon.emplace_back(line.back().first, py(0));
            pen.fill_polygon(polygon, s.colour, s.opacity);
            points.insert(points.end(), line.begin(), line.end());
        }
        if (s.kind == Axes::Series::Kind::line && !line.empty()) {
            // A single point has nothing to join, so it shows only if the series has a marker.
            if (line.size() > 1) pen.polyline(line, s.line);
            if (s.line.marker > 0) {
                for (const auto& [x, y] : line) pen.dot(x, y, s.line.marker, s.colour);
            }
            for (std::size_t i = 0; i < line.size(); ++i) {
                points.push_back(line[i]);
                // Segments are kept as well as vertices, so that a legend lying across a long
                // stretch between two points is still counted as covering the line.
                if (i > 0) {
                    segments.push_back(
                        {line[i - 1].first, line[i - 1].second, line[i].first, line[i].second});
                }
            }
        }
    }
    pen.end_clip();

    for (const Axes::HLine& l : a.hlines_) {
        if (!std::isfinite(l.y)) continue;
        // Clipping is chosen per line. An unclipped one outside the y range is painted beyond the
        // panel and widens the page crop with it.
        if (l.clip) pen.begin_clip(panel);
        pen.polyline({{panel.x0, py(l.y)}, {panel.x1, py(l.y)}}, l.style);
        if (l.clip) pen.end_clip();
        segments.push_back({panel.x0, py(l.y), panel.x1, py(l.y)});
    }

    // Frame, ticks and their labels.
    const LineStyle frame{a.frame_colour_.value_or(style::frame_colour), style::frame_width, false,
                          1, 0};
    // The frame is four separate strokes; square caps carry each past its end by half the line
    // width, which fills the corners. polyline() does not set the cap itself, so it is put back
    // before the ticks.
    c.set_line_cap(pdf::LineCap::square);
    pen.polyline({{panel.x0, panel.y0}, {panel.x1, panel.y0}}, frame);
    pen.polyline({{panel.x0, panel.y1}, {panel.x1, panel.y1}}, frame);
    pen.polyline({{panel.x0, panel.y0}, {panel.x0, panel.y1}}, frame);
    pen.polyline({{panel.x1, panel.y0}, {panel.x1, panel.y1}}, frame);
    c.set_line_cap(pdf::LineCap::butt);
    const LineStyle tick{style::tick_colour, style::tick_width, false, 1, 0};
    const double label_gap = style::tick_length + style::tick_pad;
    // Outside this range of angles the labels are drawn in full, as the slot calculation cannot
    // divide by a zero sine or cosine.
    if (n > 0 && a.x_rotation_ > 0 && a.x_rotation_ < 90) {
        // Names and titles turned under their bars: each shortened to its slot, the full text
        // stays in the workbook.
        c.set_font(style::font, tick_size);
        // Taken from the axis mapping rather than from xticks, so it also holds when fewer than
        // two categories are visible.
        const double spacing = std::abs(px(1) - px(0));
        // The height left between the top of the labels and the floor; it can be negative when
        // panels stand close together.
        const double depth = panel.y0 - label_gap - floor - style::label_floor_gap;
        xlabels = turned_labels_in_slots(xlabels, spacing, a.x_rotation_,
                                         c.font_ascent() - c.font_descent(), depth,
                                         [&c](std::string_view t) { return c.text_width(t); });
    }
    for (std::size_t i = 0; i < xticks.size(); ++i) {
        const double x = px(xticks[i]);
        pen.polyline({{x, panel.y0}, {x, panel.y0 - style::tick_length}}, tick);
        pen.text(x, panel.y0 - label_gap, xlabels[i], {false, tick_size}, {}, HAlign::centre,
                 VAlign::top, a.x_rotation_);
    }
    for (std::size_t i = 0; i < yticks.size(); ++i) {
        const double y = py(yticks[i]);
        pen.polyline({{panel.x0, y}, {panel.x0 - style::tick_length, y}}, tick);
        pen.text(panel.x0 - label_gap, y, ylabels[i], {false, tick_size}, {}, HAlign::right,
                 VAlign::centre);
    }

    if (a.legend_size_) {
        const double em = *a.legend_size_;
        const Font f{false, em};
        std::vector<const Axes::HLine*> entries;
        for (const Axes::HLine& l : a.hlines_) {
            if (!l.label.empty()) entries.push_back(&l);
        }
        if (!entries.empty()) {
            c.set_font(style::font, em);
            // The descent is measured from the baseline and lies below it, so subtracting it adds
            // to the row height.
            const double row = c.font_ascent() - c.font_descent();
            double text_w = 0;
            for (const auto* e : entries) text_w = std::max(text_w, c.text_width(e->label));
            const double pad = style::legend_pad * em;
            // Paddings and handle are multiples of the font size, so the legend scales as a whole.
            // Three entries take three rows but only two row gaps.
            const double w =
                2 * pad + (style::legend_handle + style::legend_handle_gap) * em + text_w;
            const double rows = static_cast<double>(entries.size());
            const double h = 2 * pad + rows * row + (rows - 1) * style::legend_row_gap * em;
            const Box b = best_legend_place(panel, w, h, style::legend_edge_gap * em, rects, points,
                                            segments);
            pen.rounded_box(b, style::legend_corner * em, {1, 1, 1}, style::legend_edge,
                            style::box_edge_width, style::legend_opacity);
            // Walks down from the top padding. Sample line and label share the middle of the row,
            // and the sample uses the reference line's own style.
            double top = b.y1 - pad;
            for (const auto* e : entries) {
                const double mid = top - row / 2;
                const double hx = b.x0 + pad;
                pen.polyline({{hx, mid}, {hx + style::legend_handle * em, mid}}, e->style);
                pen.text(hx + (style::legend_handle + style::legend_handle_gap) * em, mid, e->label,
                         f, {}, HAlign::left, VAlign::centre);
                top -= row + style::legend_row_gap * em;
            }
        }
    }

    for (const Axes::TextBox& t : a.text_boxes_) {
        const double x = panel.x0 + t.fx * pw, y = panel.y0 + t.fy * ph;
        const Font f{false, t.style.size};
        // Measured first because the frame must be painted under the text. The same position, font
        // and alignment are passed to text() below, or the words would not sit inside the frame.
        const Box tb = pen.text_box(x, y, t.text, f, t.style.h, t.style.v);
        const double pad = style::text_box_pad * t.style.size;
        pen.rounded_box({tb.x0 - pad, tb.y0 - pad, tb.x1 + pad, tb.y1 + pad}, pad, t.style.fill,
                        t.style.edge, style::box_edge_width, t.style.opacity);
        pen.text(x, y, t.text, f, t.style.text_colour, t.style.h, t.style.v);
    }
}

}  // namespace orvelin::reports::chart
