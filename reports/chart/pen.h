#pragma once
// Drawing on the canvas while keeping the box that everything drawn covers, so that the page
// can be cropped to it: text by its font box, strokes by half their width, markers by their
// radius, anything clipped by its clip.

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "reports/chart/axes.h"
#include "reports/pdf/canvas.h"

namespace orvelin::reports::chart {

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
    bool empty() const { return !(x1 >= x0 && y1 >= y0); }
    void add(double x, double y);
    void add(const Box& b);
    Box clipped(const Box& clip) const;
    bool overlaps(const Box& b) const;
    bool contains(double x, double y) const;
};

struct Font {
    bool bold = false;
    double size = 10;
};

class Pen {
  public:
    explicit Pen(pdf::Canvas& canvas) : c_(canvas) {}
    pdf::Canvas& canvas() { return c_; }
    const Box& drawn() const { return drawn_; }

    // Later drawing counts only inside `clip` (and is clipped to it on the page), until
    // end_clip().
    void begin_clip(const Box& clip);
    void end_clip();

    // The box of `text` placed at (x, y) by the anchors, turned `degrees` anticlockwise; the
    // anchors apply to the turned box, as a label centred under a tick expects.
    Box text_box(double x, double y, std::string_view text, Font f, pdf::HAlign h, pdf::VAlign v,
                 double degrees = 0);
    Box text(double x, double y, std::string_view text, Font f, Rgb colour, pdf::HAlign h,
             pdf::VAlign v, double degrees = 0);

    // A polyline in the line's colour, width, dash and opacity.
    void polyline(const std::vector<std::pair<double, double>>& points, const LineStyle& s);
    void fill_rect(const Box& b, Rgb colour);
    void fill_polygon(const std::vector<std::pair<double, double>>& points, Rgb colour,
                      double opacity);
    void dot(double x, double y, double diameter, Rgb colour);
    // A wedge of a circle from `from` to `to` degrees, anticlockwise.
    void wedge(double cx, double cy, double r, double from, double to, Rgb colour);
    void rounded_box(const Box& b, double radius, Rgb fill, Rgb edge, double edge_width,
                     double opacity);

  private:
    void cover(const Box& b);
    void set_font(Font f);
    pdf::Canvas& c_;
    Box drawn_;
    std::optional<Box> clip_;
};

}  // namespace orvelin::reports::chart
