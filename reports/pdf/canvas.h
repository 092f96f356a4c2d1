#pragma once
// PDF pages drawn in points with the origin at the lower-left corner, y growing upwards. A page
// is A4 unless set_page_size() or set_page_box() says otherwise.
// Fill colour, stroke colour, line width, dash, caps, joins, opacities and font stay in force
// until changed or until restore_state() brings back the state of the matching save_state();
// a new page starts again from black fill and stroke, line width 1, solid lines, butt caps,
// mitre joins, full opacity, no transform, no clip and no font (text then throws).
// Every number given must be finite and within +-1e12: any other throws PdfError naming the
// operation.
// The document is kept in memory and written once by save(). Text is embedded as subsets of the
// fonts, with maps back to Unicode so that it copies as drawn.
//
// Paths: move_to/line_to/curve_to/arc_to/close_path build a path, then fill_path,
// stroke_path or fill_and_stroke_path paints and ends it. A rectangle also clips (clip_rect).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/pdf/pdf_date.h"

namespace orvelin::reports::pdf {

class FontSet;
class FontUse;
class TrueTypeFont;

struct DocumentInfo {
    std::string title;
    std::string author;
    std::string creator;
    PdfDate created;  // written as the creation date, with its UTC offset
};

struct Rgb {
    double r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class LineCap { butt, round, square };
enum class LineJoin { mitre, round, bevel };
enum class HAlign { left, centre, right };
// Vertical anchors by the font's box: its ascent line, the middle between ascent and descent,
// the baseline, or its descent line.
enum class VAlign { top, centre, baseline, bottom };

class Canvas {
  public:
    static constexpr double width = 595.2756;  // A4 in points
    static constexpr double height = 841.8898;

    // Fonts are looked up by name in `fonts`, which must outlive the canvas.
    Canvas(DocumentInfo info, const FontSet& fonts);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The page being drawn: its media box from (0, 0), or any box in page coordinates.
    void set_page_size(double w, double h);
    void set_page_box(double x0, double y0, double x1, double y1);

    void set_fill(Rgb c);
    void set_stroke(Rgb c);
    void set_line_width(double w);
    // Lengths of dashes and gaps in turn, from `phase` into the pattern; empty is a solid line.
    void set_dash(std::vector<double> pattern, double phase = 0);
    void set_line_cap(LineCap cap);
    void set_line_join(LineJoin join);
    // 0 (invisible) to 1 (opaque).
    void set_fill_opacity(double a);
    void set_stroke_opacity(double a);
    // Throws PdfError when the canvas's fonts have none under `name`.
    void set_font(const std::string& name, double size);
    // Characters the current font lacks are drawn, glyph by glyph, in the font under `name`
    // where it has them (for the whole document; no such font: no fallback). A character that
    // neither font carries is drawn as the current font's empty box and still copies as itself.
    void set_fallback_font(const std::string& name);
    // How many characters drawn so far no font could show.
    std::size_t missing_characters() const { return missing_characters_; }

    // The graphics state (everything above plus the transform and the clip) on a stack.
    void save_state();
    void restore_state();  // throws PdfError without a matching save_state()
    // Later drawing is moved by (dx, dy) / turned anticlockwise by `degrees` about the origin.
    void translate(double dx, double dy);
    void rotate(double degrees);
    // Later drawing is clipped to the rectangle as well, until restore_state().
    void clip_rect(double x, double y, double w, double h);

    // Text by its baseline at y, in the fill colour and the current font.
    void text_left(double x, double y, std::string_view text);
    void text_right(double x, double y, std::string_view text);
    void text_centred(double x, double y, std::string_view text);
    // Text anchored at (x, y) horizontally and vertically.
    void text(double x, double y, std::string_view text, HAlign h, VAlign v);
    // Advance width of `text` in the current font, unhinted (as the PDF places it).
    double text_width(std::string_view text);
    // The current font's ascent (above the baseline, positive) and descent (below, negative)
    // in points.
    double font_ascent();
    double font_descent();

    void line(double x1, double y1, double x2, double y2);
    // Lower-left corner, width and height.
    void rect(double x, double y, double w, double h, bool fill, bool stroke);
    // A rectangle whose corners are quarter circles of `radius` (clamped to half the shorter side).
    void rounded_rect(double x, double y, double w, double h, double radius, bool fill,
                      bool stroke);
    void circle(double cx, double cy, double radius, bool fill, bool stroke);

    void move_to(double x, double y);
    void line_to(double x, double y);
    void curve_to(double x1, double y1, double x2, double y2, double x3, double y3);
    // A circular arc about (cx, cy) from angle `from` to `to` (degrees, anticlockwise when
    // `to` > `from`), joined to the path by a straight line (or starting it when none is open).
    void arc_to(double cx, double cy, double radius, double from, double to);
    void close_path();
    void fill_path();
    void stroke_path();
    void fill_and_stroke_path();

    // Ends the page; the next one starts from the default drawing state and A4.
    void show_page();

    // Ends the last page and writes the whole document to `path` with the program's one file
    // writer (all or nothing; a failure throws its FileError naming `path`). The canvas cannot
    // be drawn on afterwards.
    void save(const std::string& path);

  private:
    struct State;
    FontUse& text_font();
    int font_number(std::shared_ptr<const TrueTypeFont> face);
    // The fallback face for a character the current font lacks, or null.
    const TrueTypeFont* fallback_face();
    // Whether the current font lacks a character of `text` that the fallback font has.
    bool needs_fallback(std::string_view text);
    void draw_text_at(double x, double y, std::string_view text, double anchor);
    void path_point(double x, double y, std::string_view op);
    void paint(bool fill, bool stroke);
    void end_path(const char* op, bool fill, bool stroke);
    void check() const;
    void reset_state();

    DocumentInfo info_;
    const FontSet& font_set_;
    std::vector<std::unique_ptr<FontUse>> fonts_;  // in order of first use: /F1, /F2, ...
    std::string fallback_name_;                    // looked up when first needed
    bool fallback_looked_up_ = true;
    std::shared_ptr<const TrueTypeFont> fallback_;  // null: none
    std::size_t missing_characters_ = 0;
    struct Page {
        std::string content;
        double box[4];
    };
    std::vector<Page> pages_;  // finished pages
    std::string page_;         // the content of the page being drawn
    double page_box_[4] = {0, 0, width, height};
    std::string runs_;  // the text operators of the text being drawn
    std::vector<std::pair<double, double>> opacities_;  // (fill, stroke) of /GS1, /GS2, ...
    std::unique_ptr<State> state_;                      // wanted and written drawing state
    std::vector<State> saved_states_;
    bool path_open_ = false;
    bool saved_ = false;
};

}  // namespace orvelin::reports::pdf
