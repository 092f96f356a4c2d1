/*
 * Lays panels out in page points and writes them as one PDF page. subplots() fixes each panel's
 * rectangle and hands out pointers for the caller to fill in; nothing is painted until save(),
 * which draws background, panels and figure title in that order. One Pen serves the whole page,
 * and the area it has recorded by the end decides the crop.
 */
#include "reports/chart/figure.h"

#include <algorithm>

#include "reports/chart/panel_drawing.h"
#include "reports/chart/pen.h"
#include "reports/chart/style.h"
#include "reports/pdf/font_set.h"

namespace orvelin::reports::chart {

Figure::Figure(double width_inches, double height_inches, Rgb background, const pdf::FontSet& fonts)
    : width_(width_inches * 72),
      height_(height_inches * 72),
      background_(background),
      fonts_(fonts) {}

Figure::~Figure() = default;

std::vector<Axes*> Figure::subplots(int rows, int cols, GridSpec g) {
    std::vector<Axes*> made;
    // The columns and the gaps between them fill the span exactly. At 720 points wide with left
    // 0.1, right 0.9, wspace 0.3 and two columns, a cell is 576 / 2.3, about 250.4 points.
    const double cell_w = (g.right - g.left) * width_ / (cols + g.wspace * (cols - 1));
    const double cell_h = (g.top - g.bottom) * height_ / (rows + g.hspace * (rows - 1));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const double x0 = g.left * width_ + c * cell_w * (1 + g.wspace);
            const double y1 = g.top * height_ - r * cell_h * (1 + g.hspace);
            panels_.push_back(
                {std::unique_ptr<Axes>(new Axes), {x0, y1 - cell_h, x0 + cell_w, y1}});
            // Each Axes has its own heap allocation, so this pointer survives when panels_ grows
            // and moves its entries.
            made.push_back(panels_.back().axes.get());
        }
    }
    return made;
}

void Figure::suptitle(std::string text, TitleStyle style, double top) {
    title_ = std::move(text);
    title_style_ = style;
    title_top_ = top;
    has_title_ = true;
}

std::array<double, 4> Figure::panel_box(const Axes& panel) const {
    for (const Panel& p : panels_) {
        if (p.axes.get() == &panel) return {p.box[0], p.box[1], p.box[2], p.box[3]};
    }
    return {0, 0, 0, 0};
}

void Figure::save(const std::string& path, const pdf::DocumentInfo& info, Page page_kind) {
    pdf::Canvas canvas(info, fonts_);
    Pen pen(canvas);
    // The background is laid far beyond the figure, under whatever the crop keeps; the page box
    // set at the end shows only the part around the drawing.
    canvas.set_fill(background_);
    // Painted on the canvas directly, not through the pen, so it does not count as drawn area and
    // cannot widen the crop.
    canvas.rect(-width_, -height_, 3 * width_, 3 * height_, true, false);
    for (const Panel& p : panels_) {
        // Tick labels reach down at most to the title of a panel below, or to the lower edge.
        double floor = 0;
        for (const Panel& q : panels_) {
            // Only panels wholly below this one that share some of its width limit the labels; the
            // panel itself drops out because its top is above its own bottom.
            if (q.box[3] > p.box[1] || q.box[2] <= p.box[0] || q.box[0] >= p.box[2]) continue;
            const Axes& below = *q.axes;
            floor = std::max(floor, q.box[3] + (below.has_title_ ? below.title_style_.pad +
                                                                       below.title_style_.size
                                                                 : 0.0));
        }
        PanelDrawing::draw(pen, *p.axes, {p.box[0], p.box[1], p.box[2], p.box[3]}, floor);
    }
    if (has_title_) {
        pen.text(width_ / 2, title_top_ * height_, title_, {title_style_.bold, title_style_.size},
                 title_style_.colour, pdf::HAlign::centre, pdf::VAlign::top);
    }
    Box page = pen.drawn();
    if (page.empty() || page_kind == Page::whole) {
        canvas.set_page_box(0, 0, width_, height_);
    } else {
        const double m = style::crop_margin;
        canvas.set_page_box(page.x0 - m, page.y0 - m, page.x1 + m, page.y1 + m);
    }
    canvas.save(path);
}

}  // namespace orvelin::reports::chart
