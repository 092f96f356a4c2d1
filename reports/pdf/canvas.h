#pragma once
// A4 PDF pages drawn in points with the origin at the lower-left corner, y growing upwards.
// Fill colour, stroke colour, line width and font stay in force until changed; a new page
// starts again from black fill and stroke, line width 1 and no font (text then throws).
// The document is kept in memory and written once by save(). Text is embedded as subsets of the
// registered TrueType fonts, with maps back to Unicode so that it copies as drawn.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/date_time.h"

namespace orvelin::reports::pdf {

class FontUse;

struct DocumentInfo {
    std::string title;
    std::string author;
    std::string creator;
    store::DateTime created;  // written as the creation date
};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

class Canvas {
  public:
    static constexpr double width = 595.2756;  // A4 in points
    static constexpr double height = 841.8898;

    explicit Canvas(DocumentInfo info);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void set_fill(Rgb c) { fill_ = c; }
    void set_stroke(Rgb c) { stroke_ = c; }
    void set_line_width(double w) { line_width_ = w; }
    // Throws PdfError when no font is registered under `name`.
    void set_font(const std::string& name, double size);

    // Text by its baseline at y, in the fill colour and the current font.
    void text_left(double x, double y, std::string_view text);
    void text_right(double x, double y, std::string_view text);
    void text_centred(double x, double y, std::string_view text);
    // Advance width of `text` in the current font, unhinted (as the PDF places it).
    double text_width(std::string_view text);

    void line(double x1, double y1, double x2, double y2);
    // Lower-left corner, width and height.
    void rect(double x, double y, double w, double h, bool fill, bool stroke);
    void circle(double cx, double cy, double radius, bool fill, bool stroke);

    // Ends the page; the next one starts from the default drawing state.
    void show_page();

    // Ends the last page and writes the whole document to `path` (temporary file + rename).
    // The canvas cannot be drawn on afterwards.
    void save(const std::string& path);

  private:
    FontUse& text_font();
    void draw_text_at(double x, double y, std::string_view text, double anchor);
    void path_point(double x, double y, const char* op);
    void paint(bool fill, bool stroke);
    void check() const;
    void reset_state();

    DocumentInfo info_;
    std::vector<std::unique_ptr<FontUse>> fonts_;  // in order of first use: /F1, /F2, ...
    std::vector<std::string> pages_;               // finished content streams
    std::string page_;                             // the content of the page being drawn
    std::string glyphs_;                           // glyph codes of the text being drawn
    Rgb fill_, stroke_;
    double line_width_ = 1;
    FontUse* font_ = nullptr;  // null while the page has no font
    double font_size_ = 0;
    int font_number_ = 0;
    // What the page's content has set so far, so that unchanged state is not repeated.
    Rgb page_fill_, page_stroke_;
    double page_line_width_ = 1;
    bool saved_ = false;
};

}  // namespace orvelin::reports::pdf
