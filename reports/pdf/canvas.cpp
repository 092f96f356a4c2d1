// The pages are written as PDF content streams directly. A report page is a few dozen texts,
// lines and rectangles in fixed places; a general 2D library spends most of a card's time on
// work such pages do not need (recording and replaying each page, compressing at a fixed high
// level, a second font subset for Latin-1 text), so this layer is kept small and our own.

#include "reports/pdf/canvas.h"

#include <numbers>

#include "reports/pdf/file_output.h"
#include "reports/pdf/font_registry.h"
#include "reports/pdf/font_use.h"
#include "reports/pdf/pdf_error.h"
#include "reports/pdf/pdf_file.h"
#include "reports/pdf/pdf_syntax.h"

namespace orvelin::reports::pdf {
namespace {

using syntax::number;

bool operator!=(const Rgb& a, const Rgb& b) { return a.r != b.r || a.g != b.g || a.b != b.b; }

void colour(std::string& out, const Rgb& c, const char* op) {
    number(out, c.r, 4);
    out += ' ';
    number(out, c.g, 4);
    out += ' ';
    number(out, c.b, 4);
    out += op;
}

std::string pdf_date(const store::DateTime& t) {
    return store::format_date_time(t, "D:%Y%m%d%H%M%S");
}

}  // namespace

Canvas::Canvas(DocumentInfo info) : info_(std::move(info)) {
    page_.reserve(4096);
    reset_state();
}

Canvas::~Canvas() = default;

void Canvas::reset_state() {
    fill_ = stroke_ = page_fill_ = page_stroke_ = {0, 0, 0};
    line_width_ = page_line_width_ = 1;
    font_ = nullptr;
    font_size_ = 0;
    font_number_ = 0;
}

void Canvas::check() const {
    if (saved_) throw PdfError("PDF belgesi kaydedildikten sonra çizim yapılamaz");
}

void Canvas::set_font(const std::string& name, double size) {
    check();
    std::shared_ptr<const TrueTypeFont> face = registered_font(name);
    if (face == nullptr) throw PdfError("Yazı tipi kayıtlı değil: " + name);
    std::size_t i = 0;
    while (i < fonts_.size() && fonts_[i]->font() != face.get()) ++i;
    if (i == fonts_.size()) fonts_.push_back(std::make_unique<FontUse>(std::move(face)));
    font_ = fonts_[i].get();
    font_number_ = static_cast<int>(i) + 1;
    font_size_ = size;
}

FontUse& Canvas::text_font() {
    check();
    if (font_ == nullptr) throw PdfError("Sayfada yazı tipi seçilmeden metin yazılamaz");
    return *font_;
}

double Canvas::text_width(std::string_view text) {
    return text_font().measure(text) * font_size_ / 1000;
}

void Canvas::draw_text_at(double x, double y, std::string_view text, double anchor) {
    FontUse& font = text_font();
    if (fill_ != page_fill_) {
        colour(page_, fill_, " rg\n");
        page_fill_ = fill_;
    }
    glyphs_.clear();
    const double advance = font.encode(text, glyphs_) * font_size_ / 1000;
    page_ += "BT /F";
    page_ += std::to_string(font_number_);
    page_ += ' ';
    number(page_, font_size_);
    page_ += " Tf ";
    number(page_, x - advance * anchor);
    page_ += ' ';
    number(page_, y);
    page_ += " Td <";
    page_ += glyphs_;
    page_ += "> Tj ET\n";
}

void Canvas::text_left(double x, double y, std::string_view text) { draw_text_at(x, y, text, 0); }
void Canvas::text_right(double x, double y, std::string_view text) { draw_text_at(x, y, text, 1); }
void Canvas::text_centred(double x, double y, std::string_view text) {
    draw_text_at(x, y, text, 0.5);
}

void Canvas::path_point(double x, double y, const char* op) {
    number(page_, x);
    page_ += ' ';
    number(page_, y);
    page_ += op;
}

void Canvas::paint(bool fill, bool stroke) {
    if (fill && fill_ != page_fill_) {
        colour(page_, fill_, " rg\n");
        page_fill_ = fill_;
    }
    if (stroke && stroke_ != page_stroke_) {
        colour(page_, stroke_, " RG\n");
        page_stroke_ = stroke_;
    }
    if (stroke && line_width_ != page_line_width_) {
        number(page_, line_width_);
        page_ += " w\n";
        page_line_width_ = line_width_;
    }
    page_ += fill && stroke ? "B\n" : fill ? "f\n" : stroke ? "S\n" : "n\n";
}

void Canvas::line(double x1, double y1, double x2, double y2) {
    check();
    path_point(x1, y1, " m ");
    path_point(x2, y2, " l ");
    paint(false, true);
}

void Canvas::rect(double x, double y, double w, double h, bool fill, bool stroke) {
    check();
    path_point(x, y, " ");
    path_point(w, h, " re ");
    paint(fill, stroke);
}

void Canvas::circle(double cx, double cy, double radius, bool fill, bool stroke) {
    check();
    // Four cubic arcs, each a quarter turn, counter-clockwise from the rightmost point.
    const double k = radius * 4 * (std::numbers::sqrt2 - 1) / 3;
    const double r = radius;
    path_point(cx + r, cy, " m ");
    path_point(cx + r, cy + k, " ");
    path_point(cx + k, cy + r, " ");
    path_point(cx, cy + r, " c ");
    path_point(cx - k, cy + r, " ");
    path_point(cx - r, cy + k, " ");
    path_point(cx - r, cy, " c ");
    path_point(cx - r, cy - k, " ");
    path_point(cx - k, cy - r, " ");
    path_point(cx, cy - r, " c ");
    path_point(cx + k, cy - r, " ");
    path_point(cx + r, cy - k, " ");
    path_point(cx + r, cy, " c h ");
    paint(fill, stroke);
}

void Canvas::show_page() {
    check();
    pages_.push_back(std::move(page_));
    page_.clear();
    reset_state();
}

void Canvas::save(const std::string& path) {
    check();
    saved_ = true;
    // The page being drawn ends here; a document that drew nothing still has one blank page.
    if (!page_.empty() || pages_.empty()) pages_.push_back(std::move(page_));

    PdfFile file;
    const int catalog = file.reserve(), page_tree = file.reserve(), info = file.reserve(),
              resources = file.reserve();
    std::vector<int> page_objects, font_objects;
    for (std::size_t i = 0; i < pages_.size(); ++i) page_objects.push_back(file.reserve());
    for (std::size_t i = 0; i < fonts_.size(); ++i) font_objects.push_back(file.reserve());
    std::string& out = file.text();

    file.begin_object(catalog);
    out += "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>";
    file.end_object();

    file.begin_object(page_tree);
    out += "<< /Type /Pages /Kids [";
    for (const int p : page_objects) out += std::to_string(p) + " 0 R ";
    out += "] /Count " + std::to_string(page_objects.size()) + " >>";
    file.end_object();

    file.begin_object(info);
    out += "<< /Title ";
    syntax::text_string(out, info_.title);
    out += " /Author ";
    syntax::text_string(out, info_.author);
    out += " /Creator ";
    syntax::text_string(out, info_.creator);
    out += " /CreationDate (" + pdf_date(info_.created) + ") >>";
    file.end_object();

    file.begin_object(resources);
    out += "<< /Font <<";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        out += " /F" + std::to_string(i + 1) + ' ' + std::to_string(font_objects[i]) + " 0 R";
    }
    out += " >> >>";
    file.end_object();

    std::string media_box = "[0 0 ";
    number(media_box, width, 4);
    media_box += ' ';
    number(media_box, height, 4);
    media_box += ']';
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const int content = file.reserve();
        file.begin_object(page_objects[i]);
        out += "<< /Type /Page /Parent " + std::to_string(page_tree) + " 0 R /MediaBox " +
               media_box + " /Resources " + std::to_string(resources) + " 0 R /Contents " +
               std::to_string(content) + " 0 R >>";
        file.end_object();
        file.stream(content, "", pages_[i]);
    }
    for (std::size_t i = 0; i < fonts_.size(); ++i) fonts_[i]->write(file, font_objects[i]);

    write_file_atomically(utf8_path(path), file.finish(catalog, info));
}

}  // namespace orvelin::reports::pdf
