#pragma once
// A figure of chart panels written as a one-page PDF, cropped to what it draws plus 0.1 inch.
//
// Example: a page of two panels, bars on the left and a pie on the right.
//
//   // The run loads the fonts once (reports/run_fonts.h) and hands fonts.set to builders.
//   const pdf::ReportFonts fonts = load_run_fonts();
//   chart::Figure fig(10, 6, chart::hex("#F9F9F9"), fonts.set);  // inches, background
//   auto panels = fig.subplots(1, 2, {.left = 0.1, .right = 0.9, .wspace = 0.3});
//   panels[0]->set_title("EN ÇOK OKUYANLAR", {.size = 11, .bold = true});
//   panels[0]->bars({"Ali", "Ayşe"}, {4, 2}, chart::hex("#4682B4"), 0.6);
//   panels[0]->set_x_label_rotation(30);
//   panels[1]->pie({{3, "Tamamlanan (3)", chart::hex("#2E7D32")},
//                   {7, "Kalan (7)", chart::hex("#FF8A80")}});
//   fig.save("Ciktilar/ornek.pdf");                           // throws pdf::PdfError

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "reports/chart/axes.h"
#include "reports/pdf/canvas.h"

namespace orvelin::reports::pdf {
class FontSet;
}

namespace orvelin::reports::chart {

// Where the grid of panels stands, in fractions of the figure (left/right of its width,
// bottom/top of its height), and the gaps between columns and rows in fractions of a panel's
// width and height.
struct GridSpec {
    double left = 0.125, right = 0.9, bottom = 0.11, top = 0.88;
    double wspace = 0.2, hspace = 0.2;
};

class Figure {
  public:
    // `fonts` must hold the report fonts (report_fonts.h) and outlive the figure.
    Figure(double width_inches, double height_inches, Rgb background, const pdf::FontSet& fonts);
    ~Figure();
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    // rows × cols new panels, row by row from the top left. The pointers live as long as the
    // figure.
    std::vector<Axes*> subplots(int rows, int cols, GridSpec grid = {});
    // A title centred across the figure with the top of its font box at `top` (a fraction of
    // the height).
    void suptitle(std::string text, TitleStyle style, double top);

    // The panel's rectangle in points (x0, y0, x1, y1), as subplots() placed it.
    std::array<double, 4> panel_box(const Axes& panel) const;

    // The written page: cropped to the drawing plus a margin, or the whole figure.
    enum class Page { cropped, whole };
    // Draws everything and writes the page (temporary file + rename). Throws pdf::PdfError.
    void save(const std::string& path, const pdf::DocumentInfo& info = {},
              Page page = Page::cropped);

  private:
    double width_, height_;  // points
    Rgb background_;
    const pdf::FontSet& fonts_;
    struct Panel {
        std::unique_ptr<Axes> axes;
        double box[4];  // x0, y0, x1, y1 in points
    };
    std::vector<Panel> panels_;
    std::string title_;
    TitleStyle title_style_;
    double title_top_ = 0;
    bool has_title_ = false;
};

}  // namespace orvelin::reports::chart
