/*
 * Wraps the canvas so that each drawing call also records the area it touches, which becomes the
 * page crop. Each call sets the colours, opacity and, for strokes, width and dash it needs, so
 * callers can mix them freely; the line cap is left to the caller. Text is measured and aligned by
 * place(), shared by text() and text_box(), so a measured box matches the drawn one. While a clip
 * is active, only the visible part is recorded.
 */
#include "reports/chart/pen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "reports/chart/style.h"

namespace orvelin::reports::chart {

void Box::add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
}

void Box::add(const Box& b) {
    // A box clipped away entirely has its corners crossed: 0 to 10 cut to 20 to 30 gives x0 = 20
    // and x1 = 10. Adding those corners would stretch the result over area never painted.
    if (b.empty()) return;
    add(b.x0, b.y0);
    add(b.x1, b.y1);
}

Box Box::clipped(const Box& c) const {
    return {std::max(x0, c.x0), std::max(y0, c.y0), std::min(x1, c.x1), std::min(y1, c.y1)};
}

bool Box::overlaps(const Box& b) const {
    // Boxes that only share an edge do not overlap, whereas contains() counts a point on the edge.
    return !empty() && !b.empty() && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
}

bool Box::contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

void Pen::cover(const Box& b) { drawn_.add(clip_ ? b.clipped(*clip_) : b); }

// Must be paired with end_clip(), which restores the saved canvas state. Only one clip is
// remembered, so clips cannot be nested.
void Pen::begin_clip(const Box& clip) {
    clip_ = clip;
    c_.save_state();
    c_.clip_rect(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
}

void Pen::end_clip() {
    clip_.reset();
    c_.restore_state();
}

void Pen::set_font(Font f) { c_.set_font(f.bold ? style::bold_font : style::font, f.size); }

namespace {

struct Placement {
    Box box;
    double ox, oy;  // where the text's baseline origin goes
};

// Measures with the canvas's current font, so set_font() has to come first. Alignment applies to
// the box around the turned text: width 20, ascent 8 and descent -2 at 90 degrees span x -8 to 2
// and y 0 to 20, so centring on x = 100 puts the origin at 103. Baseline alignment uses y
// unchanged.
Placement place(pdf::Canvas& c, double x, double y, std::string_view text, pdf::HAlign h,
                pdf::VAlign v, double degrees) {
    const double w = c.text_width(text), up = c.font_ascent(), down = c.font_descent();
    const double a = degrees * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
    Box turned;
    for (const auto& [px, py] : {std::pair{0.0, down}, {w, down}, {w, up}, {0.0, up}}) {
        turned.add(px * cs - py * sn, px * sn + py * cs);
    }
    const double ox = h == pdf::HAlign::left    ? x - turned.x0
                      : h == pdf::HAlign::right ? x - turned.x1
                                                : x - (turned.x0 + turned.x1) / 2;
    const double oy = v == pdf::VAlign::top      ? y - turned.y1
                      : v == pdf::VAlign::bottom ? y - turned.y0
                      : v == pdf::VAlign::centre ? y - (turned.y0 + turned.y1) / 2
                                                 : y;
    return {{turned.x0 + ox, turned.y0 + oy, turned.x1 + ox, turned.y1 + oy}, ox, oy};
}

}  // namespace

Box Pen::text_box(double x, double y, std::string_view text, Font f, pdf::HAlign h, pdf::VAlign v,
                  double degrees) {
    set_font(f);
    return place(c_, x, y, text, h, v, degrees).box;
}

Box Pen::text(double x, double y, std::string_view text, Font f, Rgb colour, pdf::HAlign h,
              pdf::VAlign v, double degrees) {
    set_font(f);
    const Placement p = place(c_, x, y, text, h, v, degrees);
    c_.set_fill(colour);
    c_.set_fill_opacity(1);
    if (degrees == 0) {
        c_.text_left(p.ox, p.oy, text);
    } else {
        // Moving the origin before rotating turns the text about its own baseline start; the
        // restore keeps the turn from later drawing.
        c_.save_state();
        c_.translate(p.ox, p.oy);
        c_.rotate(degrees);
        c_.text_left(0, 0, text);
        c_.restore_state();
    }
    cover(p.box);
    return p.box;
}

void Pen::polyline(const std::vector<std::pair<double, double>>& points, const LineStyle& s) {
    if (points.empty()) return;
    c_.set_stroke(s.colour);
    c_.set_line_width(s.width);
    c_.set_stroke_opacity(s.opacity);
    if (s.dashed) {
        // Dash lengths are multiples of the line width, so thicker lines keep the same pattern.
        c_.set_dash({style::dash_on * s.width, style::dash_off * s.width});
    } else {
        c_.set_dash({});
    }
    c_.set_line_join(pdf::LineJoin::round);
    Box b;
    for (const auto& [x, y] : points) {
        c_.line_to(x, y);
        b.add(x, y);
    }
    c_.stroke_path();
    // Half the stroke lies outside the path. Without this the crop could cut into it, and a
    // horizontal line would have a box of no height.
    const double half = s.width / 2;
    cover({b.x0 - half, b.y0 - half, b.x1 + half, b.y1 + half});
}

void Pen::fill_rect(const Box& b, Rgb colour) {
    c_.set_fill(colour);
    c_.set_fill_opacity(1);
    c_.rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, true, false);
    cover(b);
}

void Pen::fill_polygon(const std::vector<std::pair<double, double>>& points, Rgb colour,
                       double opacity) {
    if (points.size() < 3) return;
    c_.set_fill(colour);
    c_.set_fill_opacity(opacity);
    Box b;
    for (const auto& [x, y] : points) {
        c_.line_to(x, y);
        b.add(x, y);
    }
    c_.close_path();
    c_.fill_path();
    cover(b);
}

void Pen::dot(double x, double y, double diameter, Rgb colour) {
    c_.set_fill(colour);
    c_.set_fill_opacity(1);
    const double r = diameter / 2;
    c_.circle(x, y, r, true, false);
    cover({x - r, y - r, x + r, y + r});
}

void Pen::wedge(double cx, double cy, double r, double from, double to, Rgb colour) {
    c_.set_fill(colour);
    c_.set_fill_opacity(1);
    // The tolerance lets a sweep that rounding leaves just short of 360 still count as a full
    // circle.
    if (to - from >= 360 - 1e-9) {
        c_.circle(cx, cy, r, true, false);
    } else {
        c_.move_to(cx, cy);
        c_.arc_to(cx, cy, r, from, to);
        c_.close_path();
        c_.fill_path();
    }
    // The whole circle's box is a safe bound for any of its wedges.
    cover({cx - r, cy - r, cx + r, cy + r});
}

void Pen::rounded_box(const Box& b, double radius, Rgb fill, Rgb edge, double edge_width,
                      double opacity) {
    c_.set_fill(fill);
    c_.set_stroke(edge);
    c_.set_line_width(edge_width);
    c_.set_dash({});
    c_.set_fill_opacity(opacity);
    c_.set_stroke_opacity(opacity);
    c_.rounded_rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, radius, true, true);
    const double half = edge_width / 2;
    cover({b.x0 - half, b.y0 - half, b.x1 + half, b.y1 + half});
}

}  // namespace orvelin::reports::chart
