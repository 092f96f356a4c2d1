#include "reports/pdf/canvas.h"

#include <cairo-pdf.h>

#include <new>
#include <numbers>

#include "common/utf8.h"
#include "reports/pdf/file_output.h"
#include "reports/pdf/font_registry.h"
#include "reports/pdf/pdf_error.h"

namespace orvelin::reports::pdf {
namespace {

cairo_status_t append_to_buffer(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

std::string pdf_date(const store::DateTime& t) {
    return store::format_date_time(t, "%Y-%m-%dT%H:%M:%S");
}

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    char32_t c = 0;
    return utf8::decode(s, i, c);
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_sequence(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// cairo refuses text that is not UTF-8 (and then stays in error); stray bytes are shown as
// U+FFFD instead.
std::string repair_utf8(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_sequence(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += 1;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

Canvas::Canvas(const DocumentInfo& info) {
    surface_ = cairo_pdf_surface_create_for_stream(append_to_buffer, &buffer_, width, height);
    cr_ = cairo_create(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS ||
        cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_status(cr_));
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        throw PdfError("PDF belgesi başlatılamadı: " + why);
    }
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                   repair_utf8(info.title).c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_AUTHOR,
                                   repair_utf8(info.author).c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR,
                                   repair_utf8(info.creator).c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE,
                                   pdf_date(info.created).c_str());

    // Unhinted metrics: text widths measured here are the widths the PDF viewer lays out.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    reset_state();
}

Canvas::~Canvas() {
    if (font_ != nullptr) cairo_font_face_destroy(font_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::reset_state() {
    fill_ = {0, 0, 0};
    stroke_ = {0, 0, 0};
    line_width_ = 1;
    if (font_ != nullptr) cairo_font_face_destroy(font_);
    font_ = nullptr;
    font_size_ = 0;
}

void Canvas::check() {
    if (saved_) throw PdfError("PDF belgesi kaydedildikten sonra çizim yapılamaz");
    cairo_status_t st = cairo_status(cr_);
    if (st != CAIRO_STATUS_SUCCESS) {
        throw PdfError(std::string("PDF çizim hatası: ") + cairo_status_to_string(st));
    }
}

void Canvas::set_font(const std::string& name, double size) {
    cairo_font_face_t* face = registered_font(name);
    if (face == nullptr) throw PdfError("Yazı tipi kayıtlı değil: " + name);
    cairo_font_face_reference(face);
    if (font_ != nullptr) cairo_font_face_destroy(font_);
    font_ = face;
    font_size_ = size;
}

void Canvas::select_text_font(std::string_view& text, std::string& repaired) {
    check();
    if (font_ == nullptr) throw PdfError("Sayfada yazı tipi seçilmeden metin yazılamaz");
    cairo_set_font_face(cr_, font_);
    cairo_set_font_size(cr_, font_size_);
    if (!is_valid_utf8(text)) {
        repaired = repair_utf8(text);
        text = repaired;
    }
}

double Canvas::text_width(std::string_view text) {
    std::string repaired;
    select_text_font(text, repaired);
    std::string s(text);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, s.c_str(), &ext);
    check();
    return ext.x_advance;
}

void Canvas::draw_text_at(double x, double y, std::string_view text, double anchor) {
    std::string repaired;
    select_text_font(text, repaired);
    std::string s(text);
    double dx = 0;
    if (anchor != 0) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, s.c_str(), &ext);
        dx = ext.x_advance * anchor;
    }
    cairo_set_source_rgb(cr_, fill_.r, fill_.g, fill_.b);
    cairo_move_to(cr_, x - dx, height - y);
    cairo_show_text(cr_, s.c_str());
    cairo_new_path(cr_);
    check();
}

void Canvas::text_left(double x, double y, std::string_view text) { draw_text_at(x, y, text, 0); }
void Canvas::text_right(double x, double y, std::string_view text) { draw_text_at(x, y, text, 1); }
void Canvas::text_centred(double x, double y, std::string_view text) {
    draw_text_at(x, y, text, 0.5);
}

void Canvas::paint(bool fill, bool stroke) {
    if (fill) {
        cairo_set_source_rgb(cr_, fill_.r, fill_.g, fill_.b);
        cairo_fill_preserve(cr_);
    }
    if (stroke) {
        cairo_set_source_rgb(cr_, stroke_.r, stroke_.g, stroke_.b);
        cairo_set_line_width(cr_, line_width_);
        cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
    check();
}

void Canvas::line(double x1, double y1, double x2, double y2) {
    check();
    cairo_move_to(cr_, x1, height - y1);
    cairo_line_to(cr_, x2, height - y2);
    paint(false, true);
}

void Canvas::rect(double x, double y, double w, double h, bool fill, bool stroke) {
    check();
    cairo_rectangle(cr_, x, height - y - h, w, h);
    paint(fill, stroke);
}

void Canvas::circle(double cx, double cy, double radius, bool fill, bool stroke) {
    check();
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, height - cy, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
    paint(fill, stroke);
}

void Canvas::show_page() {
    check();
    cairo_show_page(cr_);
    reset_state();
    check();
}

void Canvas::save(const std::string& path) {
    check();
    // Release our font reference first so that finishing can drop every face it used.
    reset_state();
    cairo_surface_finish(surface_);
    saved_ = true;
    cairo_status_t st = cairo_surface_status(surface_);
    if (st != CAIRO_STATUS_SUCCESS) {
        throw PdfError(std::string("PDF belgesi oluşturulamadı: ") + cairo_status_to_string(st));
    }
    write_file_atomically(utf8_path(path), buffer_);
}

}  // namespace orvelin::reports::pdf
