/*
 * Stores what a chart panel should show, for Figure and PanelDrawing to read later as friends.
 * Bars, lines and areas pass through add_series, which appends them in call order and shares one
 * category list among them. Pies, horizontal lines and text boxes have their own storage.
 */
#include "reports/chart/axes.h"

namespace orvelin::reports::chart {

void Axes::set_title(std::string text, TitleStyle style) {
    title_ = std::move(text);
    title_style_ = style;
    has_title_ = true;
}

void Axes::set_background(std::optional<Rgb> colour) { background_ = colour; }
void Axes::set_frame_colour(Rgb colour) { frame_colour_ = colour; }
void Axes::set_tick_label_size(double points) { tick_label_size_ = points; }
void Axes::set_x_label_rotation(double degrees) { x_rotation_ = degrees; }
void Axes::set_xlim(double lo, double hi) { xlim_ = {lo, hi}; }
void Axes::set_ylim(double lo, double hi) { ylim_ = {lo, hi}; }

void Axes::grid(bool dashed, double opacity) {
    grid_ = true;
    grid_dashed_ = dashed;
    grid_opacity_ = opacity;
}

// The latest call's categories replace the earlier ones while the older series stay, so series of
// one panel should list the same categories in the same order. The returned reference lasts until
// the next series is added, as the vector may reallocate; callers fill in their one extra field at
// once.
Axes::Series& Axes::add_series(Series::Kind kind, const std::vector<std::string>& categories,
                               const std::vector<double>& values, Rgb colour) {
    categories_ = categories;
    Series& s = series_.emplace_back();
    s.kind = kind;
    s.values = values;
    s.colour = colour;
    return s;
}

void Axes::bars(const std::vector<std::string>& categories, const std::vector<double>& heights,
                Rgb colour, double width) {
    add_series(Series::Kind::bars, categories, heights, colour).width = width;
}

void Axes::line(const std::vector<std::string>& categories, const std::vector<double>& values,
                LineStyle style) {
    add_series(Series::Kind::line, categories, values, style.colour).line = style;
}

void Axes::fill_to_zero(const std::vector<std::string>& categories,
                        const std::vector<double>& values, Rgb colour, double opacity) {
    add_series(Series::Kind::area, categories, values, colour).opacity = opacity;
}

// A second call replaces the wedges, unlike bars or lines, which accumulate.
void Axes::pie(const std::vector<PieWedge>& wedges) {
    pie_ = wedges;
    is_pie_ = true;
}

void Axes::hline(double y, LineStyle style, std::string legend_label, bool clip) {
    hlines_.push_back({y, style, std::move(legend_label), clip});
}

// The size doubles as the switch: legend_size_ stays empty until this is called.
void Axes::legend(double font_size) { legend_size_ = font_size; }

void Axes::text_box(double fx, double fy, std::string text, TextBoxStyle style) {
    text_boxes_.push_back({fx, fy, std::move(text), style});
}

}  // namespace orvelin::reports::chart
