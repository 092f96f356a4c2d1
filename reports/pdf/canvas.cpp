// The pages are written as PDF content streams directly. A report page is a few dozen texts,
// lines and rectangles in fixed places; a general 2D library spends most of a card's time on
// work such pages do not need (recording and replaying each page, compressing at a fixed high
// level, a second font subset for Latin-1 text), so this layer is kept small and our own.

#include "reports/pdf/canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <numbers>

#include "common/file_io.h"
#include "reports/pdf/font_set.h"
#include "reports/pdf/font_use.h"
#include "reports/pdf/pdf_error.h"
#include "reports/pdf/pdf_file.h"
#include "reports/pdf/pdf_syntax.h"

namespace orvelin::reports::pdf {
namespace {

using syntax::number;

// Text put together in a buffer on the stack and appended once.
template <std::size_t Size>
struct Piece {
    // The caller picks Size for its longest content, since put() and number() do not test for
    // room.
    char text[Size];
    // Points into this object's own buffer, so a Piece must be used where it was made: a copy
    // would go on writing into the first one.
    char* end = text;

    void number(double v, int decimals = 3) { end = syntax::put_number(end, v, decimals); }
    void integer(int v) { end = std::to_chars(end, text + Size, v).ptr; }
    void put(std::string_view s) {
        std::memcpy(end, s.data(), s.size());
        end += s.size();
    }
    void put(char c) { *end++ = c; }
    void append_to(std::string& out) const {
        out.append(text, static_cast<std::size_t>(end - text));
    }
};

// `op` brings its own leading space and line end, as in " rg\n"; the 8 spare bytes of the buffer
// are for it.
void colour(std::string& out, const Rgb& c, std::string_view op) {
    Piece<3 * (syntax::max_number_chars + 1) + 8> piece;
    piece.number(c.r, 4);
    piece.put(' ');
    piece.number(c.g, 4);
    piece.put(' ');
    piece.number(c.b, 4);
    piece.put(op);
    piece.append_to(out);
}

// "D:YYYYMMDDHHmmSS" and the offset from UTC ("Z" for none, else +HH'mm' or -HH'mm').
std::string pdf_date(const PdfDate& t) {
    char text[40];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string out = text;
    if (t.utc_offset_minutes == 0) return out + 'Z';
    // The sign comes from the offset itself and the digits from its absolute value: 180 gives
    // +03'00' and -210 gives -03'30'.
    const int off = std::abs(t.utc_offset_minutes);
    std::snprintf(text, sizeof text, "%c%02d'%02d'", t.utc_offset_minutes < 0 ? '-' : '+', off / 60,
                  off % 60);
    return out + text;
}

// Every number that reaches the page goes through here first: a value that is not finite, or
// beyond what the number writer keeps, would otherwise be written as something else, silently.
void finite(const char* operation, std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v) || std::fabs(v) >= 1e12) {
            throw PdfError(std::string("PDF çiziminde yazılamayan sayı: ") + operation);
        }
    }
}

}  // namespace

// What later drawing is to use, and what the page's content has set so far (so that unchanged
// state is not repeated). save_state() keeps both.
struct Canvas::State {
    // Line width 1, a solid line, butt caps, mitre joins and full opacity are what a PDF page
    // starts with, so `page` is right before any operator has been written. A changed default here
    // would make paint() leave out an operator that the page needs.
    struct Look {
        Rgb fill, stroke;
        double line_width = 1;
        std::vector<double> dash;
        double dash_phase = 0;
        LineCap cap = LineCap::butt;
        LineJoin join = LineJoin::mitre;
        double fill_opacity = 1, stroke_opacity = 1;
    };
    // The setters change `want` alone, and paint() brings `page` in line with it when something is
    // drawn. A colour set twice before the next drawing therefore costs one operator.
    Look want, page;
    // Borrowed from fonts_, whose elements are held by pointer, so the address stays good when the
    // vector grows. font_number is the same font's place there, counted from 1.
    FontUse* font = nullptr;  // null while the page has no font
    double font_size = 0;
    int font_number = 0;
};

Canvas::Canvas(DocumentInfo info, const FontSet& fonts)
    : info_(std::move(info)), font_set_(fonts), state_(std::make_unique<State>()) {
    page_.reserve(4096);
    reset_state();
}

// Defined here because the unique_ptr to State needs the complete type to delete it.
Canvas::~Canvas() = default;

// Gives a new page its defaults. The page box goes back to the standard size too, so a page of
// another size must set it again after show_page(). fonts_ and opacities_ stay, since their
// numbers hold for the whole document.
void Canvas::reset_state() {
    *state_ = State{};
    saved_states_.clear();
    path_open_ = false;
    page_box_[0] = page_box_[1] = 0;
    page_box_[2] = width;
    page_box_[3] = height;
}

// Called by whatever writes to the page or changes the document. Setters that only alter `want` do
// without it, as they put nothing on the page.
void Canvas::check() const {
    if (saved_) throw PdfError("PDF belgesi kaydedildikten sonra çizim yapılamaz");
}

void Canvas::set_page_size(double w, double h) { set_page_box(0, 0, w, h); }

// The box is read when show_page() ends the page, so it may be set before or after drawing, and
// the last call counts.
void Canvas::set_page_box(double x0, double y0, double x1, double y1) {
    check();
    finite("set_page_box", {x0, y0, x1, y1});
    if (!(x1 > x0 && y1 > y0)) throw PdfError("PDF sayfasının boyutu geçersiz");
    page_box_[0] = x0;
    page_box_[1] = y0;
    page_box_[2] = x1;
    page_box_[3] = y1;
}

void Canvas::set_fill(Rgb c) {
    finite("set_fill", {c.r, c.g, c.b});
    state_->want.fill = c;
}

void Canvas::set_stroke(Rgb c) {
    finite("set_stroke", {c.r, c.g, c.b});
    state_->want.stroke = c;
}

void Canvas::set_line_width(double w) {
    finite("set_line_width", {w});
    state_->want.line_width = w;
}

void Canvas::set_dash(std::vector<double> pattern, double phase) {
    finite("set_dash", {phase});
    for (const double v : pattern) finite("set_dash", {v});
    state_->want.dash = std::move(pattern);
    state_->want.dash_phase = phase;
}

void Canvas::set_line_cap(LineCap cap) { state_->want.cap = cap; }
void Canvas::set_line_join(LineJoin join) { state_->want.join = join; }

void Canvas::set_fill_opacity(double a) {
    finite("set_fill_opacity", {a});
    // A value outside 0..1 goes to the nearer end, so 1.2 draws as 1. NaN has been refused by
    // finite() before this, as clamp would let it through.
    state_->want.fill_opacity = std::clamp(a, 0.0, 1.0);
}

void Canvas::set_stroke_opacity(double a) {
    finite("set_stroke_opacity", {a});
    state_->want.stroke_opacity = std::clamp(a, 0.0, 1.0);
}

// Writes nothing to the page, because each text object names its font and size itself. The face
// gets its document number here, so a font that is selected but not drawn with is still listed in
// the file's resources.
void Canvas::set_font(const std::string& name, double size) {
    check();
    finite("set_font", {size});
    std::shared_ptr<const TrueTypeFont> face = font_set_.find(name);
    if (face == nullptr) throw PdfError("Yazı tipi kayıtlı değil: " + name);
    state_->font_number = font_number(std::move(face));
    state_->font = fonts_[static_cast<std::size_t>(state_->font_number) - 1].get();
    state_->font_size = size;
}

// The document's number (/F1, /F2, ...) of `face`, given on its first use.
int Canvas::font_number(std::shared_ptr<const TrueTypeFont> face) {
    // Faces are compared by address, so two names that lead to the same loaded face share one
    // number.
    std::size_t i = 0;
    while (i < fonts_.size() && fonts_[i]->font() != face.get()) ++i;
    if (i == fonts_.size()) fonts_.push_back(std::make_unique<FontUse>(std::move(face)));
    // Counted from 1, which leaves 0 free to mean "no font yet" in draw_text_at().
    return static_cast<int>(i) + 1;
}

// The name is not looked up until the current font lacks a character. A name that is not
// registered then means no fallback, where set_font() would throw.
void Canvas::set_fallback_font(const std::string& name) {
    check();
    fallback_name_ = name;
    fallback_looked_up_ = false;
    fallback_ = nullptr;
}

const TrueTypeFont* Canvas::fallback_face() {
    if (!fallback_looked_up_) {
        // Kept apart from the pointer so that a lookup that found nothing is not repeated for each
        // missing character.
        fallback_looked_up_ = true;
        fallback_ = font_set_.find(fallback_name_);
    }
    return fallback_.get();
}

void Canvas::save_state() {
    check();
    // The copy includes `page` because Q returns the viewer to the settings it had at q. With
    // `want` alone restored, paint() would believe that later settings still hold and leave out
    // operators that are needed again.
    saved_states_.push_back(*state_);
    page_ += "q\n";
}

void Canvas::restore_state() {
    check();
    if (saved_states_.empty()) throw PdfError("PDF çizim durumu kaydedilmeden geri alınamaz");
    *state_ = std::move(saved_states_.back());
    saved_states_.pop_back();
    page_ += "Q\n";
}

// cm multiplies onto the matrix in force, so shifts and turns add up. They last until
// restore_state() goes back past them or the page ends.
void Canvas::translate(double dx, double dy) {
    check();
    finite("translate", {dx, dy});
    page_ += "1 0 0 1 ";
    path_point(dx, dy, " cm\n");
}

void Canvas::rotate(double degrees) {
    check();
    finite("rotate", {degrees});
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    // Six decimals, because these factors are multiplied by coordinates: an error of 0.0005, as
    // three decimals allow, would move a point 800 units from the origin by 0.4.
    number(page_, c, 6);
    page_ += ' ';
    number(page_, s, 6);
    page_ += ' ';
    number(page_, -s, 6);
    page_ += ' ';
    number(page_, c, 6);
    page_ += " 0 0 cm\n";
}

// W intersects with the clip in force, so a second call can only narrow it; a wider area comes
// back through restore_state(). The n ends the path without painting the rectangle.
void Canvas::clip_rect(double x, double y, double w, double h) {
    check();
    finite("clip_rect", {x, y, w, h});
    path_point(x, y, " ");
    path_point(w, h, " re W n\n");
}

FontUse& Canvas::text_font() {
    check();
    // reset_state() clears the font with the rest, so set_font() is needed again after each
    // show_page().
    if (state_->font == nullptr) {
        throw PdfError("Sayfada yazı tipi seçilmeden metin yazılamaz");
    }
    return *state_->font;
}

// Without a fallback the font measures the whole string. With one, each character is measured in
// the face that draw_text_at() would draw it with, so that a measured width matches the drawn one.
// Advances are in thousandths of the font size: 2500 at size 12 is 30 units.
double Canvas::text_width(std::string_view text) {
    FontUse& font = text_font();
    if (fallback_name_.empty()) return font.measure(text) * state_->font_size / 1000;
    const TrueTypeFont& face = *font.font();
    double advance = 0;
    syntax::for_each_code_point(text, [&](char32_t c) {
        const std::uint16_t glyph = face.glyph_for(c);
        const TrueTypeFont* other_face = glyph == 0 ? fallback_face() : nullptr;
        const std::uint16_t other = other_face ? other_face->glyph_for(c) : 0;
        // A character that neither face has counts with the width of the current face's glyph 0.
        advance += other != 0 ? other_face->advance(other) : face.advance(glyph);
    });
    return advance * state_->font_size / 1000;
}

// Tells whether some character needs the fallback, and on the way counts the characters that no
// face can draw. It must run once for each drawn text, as a second call would count the same
// characters again; text_width() does its own lookup for that reason and leaves the count alone.
bool Canvas::needs_fallback(std::string_view text) {
    const TrueTypeFont& face = *text_font().font();
    bool other_face = false;
    syntax::for_each_code_point(text, [&](char32_t c) {
        if (face.glyph_for(c) != 0) return;
        const TrueTypeFont* other = fallback_face();
        if (other && other != &face && other->glyph_for(c) != 0)
            other_face = true;
        else
            ++missing_characters_;
    });
    return other_face;
}

double Canvas::font_ascent() { return text_font().font()->ascent() * state_->font_size / 1000; }

double Canvas::font_descent() { return text_font().font()->descent() * state_->font_size / 1000; }

// `anchor` is the share of the text's width that lies to the left of x: 0 starts the text there,
// 0.5 centres it and 1 ends it there. The start depends on the total width, so the runs are
// encoded into runs_ first and the head with the position goes to the page before them.
void Canvas::draw_text_at(double x, double y, std::string_view text, double anchor) {
    FontUse& font = text_font();
    finite("text", {x, y});
    // Glyphs are filled shapes, so the fill colour and fill opacity are the ones that count for
    // text.
    paint(true, false);
    // Runs of characters by the font that has them, one after another in one text object: each
    // run's glyphs move the text position on by their own widths. Text that the current font
    // draws (or that no font can) is one run.
    const bool mixed = needs_fallback(text);
    // May add the fallback to fonts_; `font` stays valid because the vector holds pointers to the
    // fonts, not the fonts themselves.
    const int other_number = mixed ? font_number(fallback_) : 0;
    int first_number = 0;
    double advance = 0;
    runs_.clear();
    auto put_run = [&](bool other, std::string_view run) {
        const int n = other ? other_number : state_->font_number;
        if (first_number == 0) {
            first_number = n;  // selected before the position, below
        } else {
            runs_ += "/F";
            runs_ += std::to_string(n);
            runs_ += ' ';
            number(runs_, state_->font_size);
            runs_ += " Tf ";
        }
        runs_ += '<';
        // encode() appends the glyph codes between the angle brackets and returns the run's width,
        // still in thousandths of the font size.
        advance += (other ? *fonts_[static_cast<std::size_t>(n) - 1] : font).encode(run, runs_);
        runs_.append("> Tj ", 5);
    };
    if (!mixed) {
        put_run(false, text);
    } else {
        const TrueTypeFont& face = *font.font();
        std::string run;
        bool run_other = false;
        syntax::for_each_code_point(text, [&](char32_t c) {
            // fallback_ is not null here, since `mixed` is true only after needs_fallback() found
            // a glyph in it. A character that neither face has stays with the current font.
            const bool other = face.glyph_for(c) == 0 && fallback_->glyph_for(c) != 0;
            // A change of face ends the run: with only the b of "abc" in the fallback, the runs
            // are a, b and c. When the first character already belongs to the fallback, `run` is
            // empty and no run is put for the current font.
            if (other != run_other && !run.empty()) {
                put_run(run_other, run);
                run.clear();
            }
            run_other = other;
            utf8::append(run, c);
        });
        if (!run.empty()) put_run(run_other, run);
    }
    advance *= state_->font_size / 1000;
    Piece<3 * (syntax::max_number_chars + 1) + 32> head;
    head.put("BT /F");
    head.integer(first_number);
    head.put(' ');
    head.number(state_->font_size);
    head.put(" Tf ");
    // Td sets where the text starts, so the anchor is taken off here: a width of 80 centred on x =
    // 100 starts at 60.
    head.number(x - advance * anchor);
    head.put(' ');
    head.number(y);
    head.put(" Td ");
    head.append_to(page_);
    page_ += runs_;
    page_.append("ET\n", 3);
}

void Canvas::text_left(double x, double y, std::string_view text) { draw_text_at(x, y, text, 0); }
void Canvas::text_right(double x, double y, std::string_view text) { draw_text_at(x, y, text, 1); }
void Canvas::text_centred(double x, double y, std::string_view text) {
    draw_text_at(x, y, text, 0.5);
}

void Canvas::text(double x, double y, std::string_view text, HAlign h, VAlign v) {
    finite("text", {x, y});
    // The height of the chosen line above the baseline, which is then set that far below y. With
    // an ascent of 9 and a descent of -3, centre gives 3 and top gives 9.
    const double up = v == VAlign::top      ? font_ascent()
                      : v == VAlign::bottom ? font_descent()
                      : v == VAlign::centre ? (font_ascent() + font_descent()) / 2
                                            : 0;
    draw_text_at(x, y - up, text, h == HAlign::left ? 0 : h == HAlign::right ? 1 : 0.5);
}

// The pair need not be a point: translate() passes a shift, and rect() passes a width and height.
// Two numbers of full length and the space leave 9 bytes for `op`; " re W n\n" takes 8.
void Canvas::path_point(double x, double y, std::string_view op) {
    Piece<2 * (syntax::max_number_chars + 1) + 8> piece;
    piece.number(x);
    piece.put(' ');
    piece.number(y);
    piece.put(op);
    piece.append_to(page_);
}

// Writes the settings that the coming operator uses and that differ from what the page has, then
// records them in `page`. A new fill colour thus stays pending while only lines are drawn. Each
// setting written here must be recorded too, or it would be repeated at every drawing.
void Canvas::paint(bool fill, bool stroke) {
    State::Look& want = state_->want;
    State::Look& page = state_->page;
    if (fill && want.fill != page.fill) {
        colour(page_, want.fill, " rg\n");
        page.fill = want.fill;
    }
    if (stroke && want.stroke != page.stroke) {
        colour(page_, want.stroke, " RG\n");
        page.stroke = want.stroke;
    }
    if (stroke && want.line_width != page.line_width) {
        number(page_, want.line_width);
        page_ += " w\n";
        page.line_width = want.line_width;
    }
    // One operator sets pattern and phase, so a change of either writes both. An empty pattern
    // gives "[] ", which is a solid line.
    if (stroke && (want.dash != page.dash || want.dash_phase != page.dash_phase)) {
        page_ += '[';
        for (std::size_t i = 0; i < want.dash.size(); ++i) {
            if (i > 0) page_ += ' ';
            number(page_, want.dash[i]);
        }
        page_ += "] ";
        number(page_, want.dash_phase);
        page_ += " d\n";
        page.dash = want.dash;
        page.dash_phase = want.dash_phase;
    }
    if (stroke && want.cap != page.cap) {
        // The enumerator's number is written as PDF's cap style, so LineCap must keep PDF's
        // numbering; the same goes for LineJoin below.
        page_ += std::to_string(static_cast<int>(want.cap)) + " J\n";
        page.cap = want.cap;
    }
    if (stroke && want.join != page.join) {
        page_ += std::to_string(static_cast<int>(want.join)) + " j\n";
        page.join = want.join;
    }
    const bool fill_alpha = fill && want.fill_opacity != page.fill_opacity;
    const bool stroke_alpha = stroke && want.stroke_opacity != page.stroke_opacity;
    if (fill_alpha || stroke_alpha) {
        // One graphics state resource per pair of opacities; it sets both.
        const double f = fill_alpha ? want.fill_opacity : page.fill_opacity;
        // The side that is not painted keeps the page's value. A fill at 0.5 on a page at full
        // opacity asks for the pair 0.5 and 1, even when another stroke opacity is waiting for the
        // next stroke.
        const double s = stroke_alpha ? want.stroke_opacity : page.stroke_opacity;
        std::size_t i = 0;
        while (i < opacities_.size() && opacities_[i] != std::pair{f, s}) ++i;
        // The list spans the document, so the same pair on a later page finds its old /GS number.
        // Entries must not be moved or removed, as finished pages refer to them by position.
        if (i == opacities_.size()) opacities_.emplace_back(f, s);
        page_ += "/GS" + std::to_string(i + 1) + " gs\n";
        page.fill_opacity = f;
        page.stroke_opacity = s;
    }
}

void Canvas::end_path(const char* op, bool fill, bool stroke) {
    paint(fill, stroke);
    page_ += op;
    // The operator has used up the path, so a line_to() after it has to begin a new one.
    path_open_ = false;
}

void Canvas::line(double x1, double y1, double x2, double y2) {
    check();
    finite("line", {x1, y1, x2, y2});
    path_point(x1, y1, " m ");
    path_point(x2, y2, " l ");
    end_path("S\n", false, true);
}

namespace {
// With neither fill nor stroke, n still ends the path, so that its points do not become part of
// the next shape.
const char* paint_op(bool fill, bool stroke) {
    return fill && stroke ? "B\n" : fill ? "f\n" : stroke ? "S\n" : "n\n";
}
}  // namespace

void Canvas::rect(double x, double y, double w, double h, bool fill, bool stroke) {
    check();
    finite("rect", {x, y, w, h});
    path_point(x, y, " ");
    path_point(w, h, " re ");
    end_path(paint_op(fill, stroke), fill, stroke);
}

void Canvas::rounded_rect(double x, double y, double w, double h, double radius, bool fill,
                          bool stroke) {
    check();
    finite("rounded_rect", {x, y, w, h, radius});
    // The corner centres below count on positive sides, so a negative one is turned round: x = 10
    // with w = -4 becomes x = 6 with w = 4.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // At most half the shorter side, where two corners just meet: a 40 by 10 box with a radius of
    // 8 gets 5.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    // Makes the first arc begin with m. The later ones find an open path and join with l, which
    // draws the straight sides; h draws the last.
    path_open_ = false;
    arc_to(x + w - r, y + r, r, -90, 0);
    arc_to(x + w - r, y + h - r, r, 0, 90);
    arc_to(x + r, y + h - r, r, 90, 180);
    arc_to(x + r, y + r, r, 180, 270);
    page_ += "h ";
    end_path(paint_op(fill, stroke), fill, stroke);
}

void Canvas::circle(double cx, double cy, double radius, bool fill, bool stroke) {
    check();
    finite("circle", {cx, cy, radius});
    // Four cubic arcs, each a quarter turn, counter-clockwise from the rightmost point. The
    // thirteen points use five x and five y values: each is written once and copied.
    const double k = radius * 4 * (std::numbers::sqrt2 - 1) / 3;
    const double r = radius;
    // Index 2 is the centre and 0 and 4 are the extremes, so point(4, 2) below is the rightmost
    // point.
    const double xs[5] = {cx - r, cx - k, cx, cx + k, cx + r};
    const double ys[5] = {cy - r, cy - k, cy, cy + k, cy + r};
    char numbers[10 * syntax::max_number_chars];
    // Where the text of each number starts. Entry i + 1 is also where number i ends, hence six
    // entries for five numbers.
    const char* x_at[6];
    const char* y_at[6];
    char* end = numbers;
    for (int i = 0; i < 5; ++i) {
        x_at[i] = end;
        end = syntax::put_number(end, xs[i]);
    }
    for (int i = 0; i < 5; ++i) {
        y_at[i] = end;
        end = syntax::put_number(end, ys[i]);
    }
    // The y texts follow the x texts without a gap, so the first y marks the end of the last x.
    x_at[5] = y_at[0];
    y_at[5] = end;
    // The path is put together in one buffer and appended once: two numbers, a space and an
    // operator of at most 5 characters a point. Thirteen calls with constant indices: a loop
    // over a table of the points costs 10-16% more per circle, and a run draws hundreds.
    char path[13 * (2 * syntax::max_number_chars + 1 + 5)];
    char* at = path;
    const auto point = [&](int x, int y, std::string_view op) {
        const auto copy = [&](const char* from, const char* to) {
            std::memcpy(at, from, static_cast<std::size_t>(to - from));
            at += to - from;
        };
        copy(x_at[x], x_at[x + 1]);
        *at++ = ' ';
        copy(y_at[y], y_at[y + 1]);
        std::memcpy(at, op.data(), op.size());
        at += op.size();
    };
    point(4, 2, " m ");
    // Each arc takes two control points and an end point: (4, 3) and (3, 4) lead from the right to
    // the top at (2, 4).
    point(4, 3, " ");
    point(3, 4, " ");
    point(2, 4, " c ");
    point(1, 4, " ");
    point(0, 3, " ");
    point(0, 2, " c ");
    point(0, 1, " ");
    point(1, 0, " ");
    point(2, 0, " c ");
    point(3, 0, " ");
    point(4, 1, " ");
    point(4, 2, " c h ");
    page_.append(path, static_cast<std::size_t>(at - path));
    end_path(paint_op(fill, stroke), fill, stroke);
}

void Canvas::move_to(double x, double y) {
    check();
    finite("move_to", {x, y});
    path_point(x, y, " m ");
    path_open_ = true;
}

void Canvas::line_to(double x, double y) {
    check();
    finite("line_to", {x, y});
    // With no path open the point becomes the start, so a chain of line_to() calls needs no
    // move_to() before it.
    path_point(x, y, path_open_ ? " l " : " m ");
    path_open_ = true;
}

void Canvas::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
    check();
    finite("curve_to", {x1, y1, x2, y2, x3, y3});
    // c needs a current point, so a curve without one starts at its own first control point.
    if (!path_open_) path_point(x1, y1, " m ");
    path_point(x1, y1, " ");
    path_point(x2, y2, " ");
    path_point(x3, y3, " c ");
    path_open_ = true;
}

void Canvas::arc_to(double cx, double cy, double radius, double from, double to) {
    check();
    finite("arc_to", {cx, cy, radius, from, to});
    const double a0 = from * std::numbers::pi / 180, a1 = to * std::numbers::pi / 180;
    // An open path is joined to the start of the arc by a straight line; otherwise the arc starts
    // the path.
    path_point(cx + radius * std::cos(a0), cy + radius * std::sin(a0), path_open_ ? " l " : " m ");
    path_open_ = true;
    // One cubic per quarter turn or less: control points at 4/3·tan(θ/4)·r along the tangents.
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (std::numbers::pi / 2) - 1e-9)));
    // 0 to 100 degrees gives two pieces of 50 each. The 1e-9 in the count keeps rounding from
    // adding a piece to an exact quarter turn.
    const double step = (a1 - a0) / pieces;
    // Takes the sign of `step`, so an arc that runs from 90 back to 0 needs no case of its own.
    const double k = radius * 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double s = a0 + step * i, e = s + step;
        const double x0 = cx + radius * std::cos(s), y0 = cy + radius * std::sin(s);
        const double x3 = cx + radius * std::cos(e), y3 = cy + radius * std::sin(e);
        // The tangent at angle s is (-sin s, cos s): the first control point goes forward along it
        // from the start, the second goes back along the tangent at the end.
        path_point(x0 - k * std::sin(s), y0 + k * std::cos(s), " ");
        path_point(x3 + k * std::sin(e), y3 - k * std::cos(e), " ");
        path_point(x3, y3, " c ");
    }
}

void Canvas::close_path() {
    check();
    // path_open_ stays set, because after h the current point is the start of the closed part and
    // a line_to() may go on from there.
    if (path_open_) page_ += "h ";
}

void Canvas::fill_path() {
    check();
    end_path("f\n", true, false);
}

void Canvas::stroke_path() {
    check();
    end_path("S\n", false, true);
}

void Canvas::fill_and_stroke_path() {
    check();
    end_path("B\n", true, true);
}

void Canvas::show_page() {
    check();
    // Any state still saved is given back, so that the next page starts from the defaults.
    for (std::size_t i = 0; i < saved_states_.size(); ++i) page_ += "Q\n";
    pages_.push_back({std::move(page_), {page_box_[0], page_box_[1], page_box_[2], page_box_[3]}});
    // A moved-from string has no set content, so it is emptied outright; save() relies on
    // page_.empty() to tell whether another page was begun.
    page_.clear();
    reset_state();
}

void Canvas::save(const std::string& path) {
    check();
    // The page being drawn ends here; a document that drew nothing still has one blank page.
    if (!page_.empty() || pages_.empty()) show_page();
    // Set after show_page(), which would throw otherwise. From here a second save() throws too,
    // even when the writing below fails.
    saved_ = true;

    PdfFile file;
    // Numbers are reserved before any object is written because references run both ways: the page
    // tree lists its pages, and each page names the tree as its parent.
    const int catalog = file.reserve(), page_tree = file.reserve(), info = file.reserve(),
              resources = file.reserve();
    std::vector<int> page_objects, font_objects;
    for (std::size_t i = 0; i < pages_.size(); ++i) page_objects.push_back(file.reserve());
    for (std::size_t i = 0; i < fonts_.size(); ++i) font_objects.push_back(file.reserve());
    // The file's own buffer: what is added between begin_object() and end_object() is the body of
    // that object.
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

    // The pages share this one object, which is why fonts and opacity pairs are numbered for the
    // document and not for each page.
    file.begin_object(resources);
    out += "<< /Font <<";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        out += " /F" + std::to_string(i + 1) + ' ' + std::to_string(font_objects[i]) + " 0 R";
    }
    out += " >>";
    if (!opacities_.empty()) {
        out += " /ExtGState <<";
        for (std::size_t i = 0; i < opacities_.size(); ++i) {
            // The pair is in paint()'s order: first the fill opacity for ca, then the stroke
            // opacity for CA.
            out += " /GS" + std::to_string(i + 1) + " << /ca ";
            number(out, opacities_[i].first, 4);
            out += " /CA ";
            number(out, opacities_[i].second, 4);
            out += " >>";
        }
        out += " >>";
    }
    out += " >>";
    file.end_object();

    for (std::size_t i = 0; i < pages_.size(); ++i) {
        std::string media_box = "[";
        for (int k = 0; k < 4; ++k) {
            if (k > 0) media_box += ' ';
            number(media_box, pages_[i].box[k], 4);
        }
        media_box += ']';
        // Reserved before the page object is written, since that object refers to it; the stream
        // follows once the page object is closed, as objects do not nest.
        const int content = file.reserve();
        file.begin_object(page_objects[i]);
        out += "<< /Type /Page /Parent " + std::to_string(page_tree) + " 0 R /MediaBox " +
               media_box + " /Resources " + std::to_string(resources) + " 0 R /Contents " +
               std::to_string(content) + " 0 R >>";
        file.end_object();
        file.stream(content, "", pages_[i].content);
    }
    // Fonts come after the pages, when no more text can be encoded with them. Their order matches
    // font_objects and the /F numbers used in the content.
    for (std::size_t i = 0; i < fonts_.size(); ++i) fonts_[i]->write(file, font_objects[i]);

    // A report is made again by the next run, so it does not wait for the disk; it is still
    // all or nothing. A failure throws FileError naming the file.
    orvelin::write_file_atomically(utf8_path(path), file.finish(catalog, info), Flush::none);
}

}  // namespace orvelin::reports::pdf
