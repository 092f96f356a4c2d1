#pragma once
// One panel of a figure: its look, its axes and what is drawn in it. A panel only records;
// the figure draws every panel when it is saved. Categories stand at x = 0, 1, 2, ... with
// their names as x tick labels; value axes get "nice" ranges and ticks unless set.

#include <optional>
#include <string>
#include <vector>

#include "reports/chart/colour.h"
#include "reports/pdf/canvas.h"

namespace orvelin::reports::chart {

struct TitleStyle {
    double size = 12;  // points
    bool bold = false;
    Rgb colour{};
    double pad = 6;  // points from the panel's upper edge (a pie's square) to the baseline
};

struct LineStyle {
    Rgb colour{};
    double width = 1.5;  // points
    bool dashed = false;
    double opacity = 1;
    double marker = 0;  // diameter in points of a filled circle at every point; 0 for none
};

struct PieWedge {
    double value = 0;
    std::string label;
    Rgb colour{};
};

struct TextBoxStyle {
    double size = 10;  // points
    Rgb text_colour{};
    Rgb fill{1, 1, 1};
    Rgb edge{};
    double opacity = 1;  // of the box's fill and edge, not of the text
    pdf::HAlign h = pdf::HAlign::left;
    pdf::VAlign v = pdf::VAlign::baseline;
};

class Axes {
  public:
    // Look of the panel.
    void set_title(std::string text, TitleStyle style = {});
    void set_background(std::optional<Rgb> colour);  // nullopt: none
    void set_frame_colour(Rgb colour);               // all four frame lines
    void set_tick_label_size(double points);         // both axes
    void set_x_label_rotation(double degrees);       // anticlockwise, centred on the tick
    void set_xlim(double lo, double hi);
    void set_ylim(double lo, double hi);
    // Grid lines at the ticks of both axes, under the data, in the default grid colour.
    void grid(bool dashed, double opacity);

    // One bar per category; `width` is the fraction of the category spacing.
    void bars(const std::vector<std::string>& categories, const std::vector<double>& heights,
              Rgb colour, double width = 0.8);
    // A line through one point per category.
    void line(const std::vector<std::string>& categories, const std::vector<double>& values,
              LineStyle style);
    // The area between the line through the points and zero.
    void fill_to_zero(const std::vector<std::string>& categories, const std::vector<double>& values,
                      Rgb colour, double opacity);
    // A pie from 90 degrees anticlockwise with percentages inside and labels outside. The panel
    // then has no frame, no background and no ticks, and shows -1.25..1.25 radii at equal
    // scale, a square centred in its cell.
    void pie(const std::vector<PieWedge>& wedges);
    // A horizontal line across the whole panel at `y`, drawn over the data. `legend_label`
    // (may be empty) names it in the legend; `clip` false lets it leave the panel.
    void hline(double y, LineStyle style, std::string legend_label = {}, bool clip = true);
    // A legend of the labelled lines, placed where it covers the least of the drawing.
    void legend(double font_size = 10);
    // Text at a point given in fractions of the panel (0,0 lower left), in a box with rounded
    // corners, drawn over everything else of the panel.
    void text_box(double fx, double fy, std::string text, TextBoxStyle style);

  private:
    friend class Figure;
    friend struct PanelDrawing;
    Axes() = default;

    struct Series {
        enum class Kind { bars, line, area } kind = Kind::bars;
        std::vector<double> values;
        Rgb colour{};
        double width = 0.8;  // bars: fraction of the spacing
        LineStyle line;      // line
        double opacity = 1;  // area
    };
    Series& add_series(Series::Kind kind, const std::vector<std::string>& categories,
                       const std::vector<double>& values, Rgb colour);
    struct HLine {
        double y;
        LineStyle style;
        std::string label;
        bool clip;
    };
    struct TextBox {
        double fx, fy;
        std::string text;
        TextBoxStyle style;
    };

    std::string title_;
    TitleStyle title_style_;
    bool has_title_ = false;
    std::optional<Rgb> background_{Rgb{1, 1, 1}};
    std::optional<Rgb> frame_colour_;  // nullopt: the default frame
    std::optional<double> tick_label_size_;
    double x_rotation_ = 0;
    std::optional<std::pair<double, double>> xlim_, ylim_;
    bool grid_ = false, grid_dashed_ = false;
    double grid_opacity_ = 1;
    std::vector<std::string> categories_;
    std::vector<Series> series_;
    std::vector<PieWedge> pie_;
    bool is_pie_ = false;
    std::vector<HLine> hlines_;
    std::optional<double> legend_size_;
    std::vector<TextBox> text_boxes_;
};

}  // namespace orvelin::reports::chart
