// The canvas's drawing operations as two independent renderers (poppler and MuPDF) and
// pdftotext see them: page sizes, opacity, clipping, transforms, dashes and caps, arcs, anchored
// text, numbers that are not finite, and the file's identifier and date.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <regex>
#include <tuple>

#include "reports/pdf/canvas.h"
#include "reports/pdf/font_set.h"
#include "reports/pdf/pdf_error.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

using pdf::Canvas;
using pdf::PdfError;

// Each test draws with a Canvas, saves under a bare file name in the work directory of the base
// fixture, and reads the file back with outside tools. A wrong drawing thus shows up as a wrong
// pixel, word or property, not as a difference in PDF operators.
class CanvasDrawingTest : public test_support::WorkDirTest {
  protected:
    // The static keeps the fonts alive until the program ends, so the returned reference outlives
    // every canvas built with it.
    static const pdf::FontSet& fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded.set;
    }
    // The date is fixed, which lets the last test compare whole files byte by byte. `offset` is
    // the distance from UTC in minutes: 180 means three hours east.
    static pdf::DocumentInfo info(int offset = 0) {
        return {"Çizim", "Yazar", "Oluşturan", {2026, 3, 5, 9, 7, 0, offset}};
    }
    // Every check of a drawing is made on both renderers' images.
    static void expect_colours(const std::string& file,
                               const std::vector<std::tuple<double, double, pdf::Rgb>>& points,
                               int tolerance = 3) {
        for (const Renderer r : {Renderer::poppler, Renderer::mupdf}) {
            // Only page 1 is looked at, so a drawing checked here must fit on its first page. At
            // 144 dpi a point is two pixels wide, enough to tell places one point apart.
            PageImage image(file, 1, r, 144);
            for (const auto& [x, y, c] : points) {
                const Pixel p = image.at(x, y);
                EXPECT_TRUE(near_colour(p, c.r, c.g, c.b, tolerance))
                    << (r == Renderer::poppler ? "poppler" : "mupdf") << " at " << x << ", " << y
                    << ": " << p.r << " " << p.g << " " << p.b;
            }
        }
    }
};

constexpr pdf::Rgb white{1, 1, 1}, black{0, 0, 0}, red{1, 0, 0}, blue{0, 0, 1};

TEST_F(CanvasDrawingTest, EachPageHasItsOwnSizeOrBox) {
    {
        Canvas c(info(), fonts());
        c.set_page_size(300, 200);
        c.set_fill(red);
        c.rect(0, 0, 10, 10, true, false);
        c.show_page();
        c.rect(0, 0, 10, 10, true, false);  // A4 again
        c.show_page();
        // The arguments are two corners, not a corner and a size: this page is 200 by 100 points.
        // Drawing coordinates are not shifted by the box, so the square below covers x 60..80 and
        // y 70..90.
        c.set_page_box(50, 60, 250, 160);
        c.set_fill(blue);
        c.rect(60, 70, 20, 20, true, false);
        c.save("boxes.pdf");
    }
    CommandResult r = run_command("pdfinfo -f 1 -l 3 -box boxes.pdf");
    EXPECT_NE(r.output.find("Page    1 size:  300 x 200 pts"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Page    2 size:  595.276 x 841.89 pts (A4)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Page    3 MediaBox:     50.00    60.00   250.00   160.00"),
              std::string::npos)
        << r.output;
    for (const Renderer renderer : {Renderer::poppler, Renderer::mupdf}) {
        PageImage page("boxes.pdf", 3, renderer);
        // The middle of the blue square, given in the page's own coordinates and not measured from
        // the corner of the box.
        EXPECT_TRUE(near_colour(page.at(70, 80), 0, 0, 1));
        EXPECT_TRUE(near_colour(page.at(100, 100), 1, 1, 1));
    }
}

TEST_F(CanvasDrawingTest, OpacityBlendsFillsAndStrokesWithWhatLiesBelow) {
    {
        Canvas c(info(), fonts());
        c.set_fill(red);
        c.set_fill_opacity(0.5);
        c.rect(100, 100, 100, 100, true, false);
        c.set_stroke(blue);
        // Fill and stroke opacity are set apart from each other. The fill's 0.5 still holds here,
        // yet the line must come out at 0.25.
        c.set_stroke_opacity(0.25);
        c.set_line_width(20);
        c.line(300, 150, 500, 150);
        c.set_fill_opacity(1);
        c.rect(100, 300, 50, 50, true, false);  // opaque again
        c.save("alpha.pdf");
    }
    // Over white, a channel that is 0 in the paint ends at 1 - opacity: 0.5 for the red square and
    // 0.75 for the blue line, which covers y 140..160. The point at x 250 lies in the gap between
    // the two.
    expect_colours("alpha.pdf",
                   {{150, 150, {1, 0.5, 0.5}},
                    {400, 150, {0.75, 0.75, 1}},
                    {125, 325, red},
                    {250, 150, white}},
                   4);
}

TEST_F(CanvasDrawingTest, ClipAndTransformLastUntilTheStateIsRestored) {
    {
        Canvas c(info(), fonts());
        // A PDF clip can only be narrowed, so going back to an earlier state is the one way to
        // draw outside it again. The fill colour returns with it.
        c.save_state();
        c.clip_rect(100, 100, 50, 50);
        c.set_fill(red);
        c.rect(0, 0, 400, 400, true, false);
        c.restore_state();
        c.rect(300, 300, 20, 20, true, false);  // black again, and not clipped
        c.save_state();
        // The order matters: the origin moves first, then the axes turn about it, so a local point
        // (x, y) lands at (200 - y, 500 + x). With the calls swapped, the origin would land at
        // (-500, 200), off the page.
        c.translate(200, 500);
        c.rotate(90);
        c.set_fill(blue);
        c.rect(0, 0, 40, 10, true, false);  // turned: x 190..200, y 500..540
        c.restore_state();
        // Lands at these page coordinates only if the translation and the rotation are both gone.
        c.rect(200, 600, 10, 10, true, false);
        c.save("clip.pdf");
    }
    // The points at x 90 and 160 lie inside the big red rectangle but outside the clip, which
    // spans 100..150. The point (215, 505) would be blue if the rectangle had been moved but not
    // turned.
    expect_colours("clip.pdf", {{125, 125, red},
                                {90, 125, white},
                                {160, 125, white},
                                {310, 310, black},
                                {195, 530, blue},
                                {215, 505, white},
                                {205, 605, black}});
    Canvas c(info(), fonts());
    // A new canvas has no saved state, so one restore too many must throw.
    EXPECT_THROW(c.restore_state(), PdfError);
}

TEST_F(CanvasDrawingTest, DashesCapsAndJoinsShapeStrokes) {
    {
        Canvas c(info(), fonts());
        c.set_line_width(4);
        // Dashes start at the line's first point: ink over x 100..120, a gap up to 140, ink again
        // up to 160.
        c.set_dash({20, 20});
        c.line(100, 500, 300, 500);
        // An empty pattern brings back the solid line; otherwise the caps below would be drawn on
        // dashes.
        c.set_dash({});
        c.set_line_width(10);
        // At width 10 a square cap adds 5 beyond the end, to x 205, while a butt cap stops at 200.
        // That is why x 203 is black on one line and white on the other.
        c.set_line_cap(pdf::LineCap::square);
        c.line(100, 400, 200, 400);
        c.set_line_cap(pdf::LineCap::butt);
        c.line(100, 380, 200, 380);
        c.set_line_cap(pdf::LineCap::round);
        c.set_line_join(pdf::LineJoin::round);
        c.line(100, 360, 200, 360);
        // One peak per join: its outer corner reaches 11.2 above the vertex as a mitre, 5 as a
        // round join and 2.2 as a bevel.
        const std::pair<pdf::LineJoin, double> joins[] = {
            {pdf::LineJoin::mitre, 300}, {pdf::LineJoin::round, 400}, {pdf::LineJoin::bevel, 500}};
        for (const auto& [join, x] : joins) {
            // Set before the path begins, because PDF allows no change of the graphics state
            // between building a path and painting it. Each peak is its own path, so it gets its
            // own join.
            c.set_line_join(join);
            c.move_to(x - 50, 600);
            c.line_to(x, 700);
            c.line_to(x + 50, 600);
            c.stroke_path();
        }
        c.save("dash.pdf");
    }
    // The point (203.5, 364.5) tells a round cap from a square one: it is 5.7 from the line's end,
    // outside the radius of 5, but inside the square. At the peaks, 708 is reached by the mitre
    // alone, 704 by the round join but not the bevel, and 701 by the bevel.
    expect_colours("dash.pdf", {{110, 500, black},
                                {130, 500, white},
                                {150, 500, black},
                                {203, 400, black},
                                {203, 380, white},
                                {203, 360, black},
                                {203.5, 364.5, white},
                                {300, 708, black},
                                {400, 708, white},
                                {400, 704, black},
                                {500, 704, white},
                                {500, 701, black}});
}

TEST_F(CanvasDrawingTest, ArcsFollowTheCircleAndRoundTheBoxCorners) {
    {
        Canvas c(info(), fonts());
        c.set_fill(red);
        // Starting at the circle's centre turns the arc into a wedge: a straight edge leads out to
        // the arc's start, and closing the path leads back from its end.
        c.move_to(300, 300);
        c.arc_to(300, 300, 100, 0, 135);  // a wedge of three eighths
        c.close_path();
        c.fill_path();
        c.set_fill(blue);
        c.rounded_rect(100, 600, 100, 60, 20, true, false);
        c.set_stroke(black);
        c.move_to(400, 600);
        c.curve_to(400, 700, 500, 700, 500, 600);
        c.stroke_path();
        c.save("arcs.pdf");
    }
    // Five degrees short of the arc's end at 135, so an arc that stops early leaves this point
    // white.
    const double a = 130 * std::acos(-1.0) / 180;  // inside the wedge, near its far side
    // At an angle of one radian, 99 from the centre must be red and 101 white, which holds the
    // curve to within a point of the true circle. The rounded corner has its centre at (120, 620):
    // (104, 604) is 22.6 away, beyond the radius of 20, and stays white.
    expect_colours("arcs.pdf", {{330, 330, red},
                                {300 + 97 * std::cos(a), 300 + 97 * std::sin(a), red},
                                {300 + 0.99 * 100 * std::cos(1.0), 300 + 99 * std::sin(1.0), red},
                                {300 + 101 * std::cos(1.0), 300 + 101 * std::sin(1.0), white},
                                {250, 280, white},
                                {330, 270, white},
                                {150, 630, blue},
                                {101, 601, white},
                                {104, 604, white},
                                {120, 601, blue}});
}

TEST_F(CanvasDrawingTest, TextIsAnchoredByItsFontBox) {
    // One anchor to try: the alignment, the text, and the point that the text must be anchored to.
    struct Case {
        pdf::HAlign h;
        pdf::VAlign v;
        const char* text;
        double x, y;
    };
    // Each text is a single word and differs from the others, so it can be found again by its
    // spelling alone.
    const Case cases[] = {{pdf::HAlign::left, pdf::VAlign::top, "Üst", 100, 700},
                          {pdf::HAlign::centre, pdf::VAlign::centre, "Orta", 300, 600},
                          {pdf::HAlign::right, pdf::VAlign::bottom, "Alt", 500, 500},
                          {pdf::HAlign::left, pdf::VAlign::baseline, "Taban", 100, 400}};
    {
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 20);
        for (const Case& k : cases) c.text(k.x, k.y, k.text, k.h, k.v);
        c.save("anchors.pdf");
    }
    PdfWords words("anchors.pdf");
    const double h = Canvas::height;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const Word* w = nullptr;
        for (const Word& each : words.words(0)) {
            if (each.text == k.text) w = &each;
        }
        ASSERT_NE(w, nullptr);
        // pdftotext measures y down from the top of the page and the canvas up from the bottom, so
        // the word's smallest y is its top edge. The page keeps the default height, which
        // Canvas::height gives.
        const double top = h - w->y_min, bottom = h - w->y_max;
        // The edge or middle of the word that the horizontal alignment should have put at `k.x`.
        const double x = k.h == pdf::HAlign::left    ? w->x_min
                         : k.h == pdf::HAlign::right ? w->x_max
                                                     : (w->x_min + w->x_max) / 2;
        EXPECT_NEAR(x, k.x, 0.5);
        switch (k.v) {
            case pdf::VAlign::top:
                EXPECT_NEAR(top, k.y, 0.5);
                break;
            case pdf::VAlign::bottom:
                EXPECT_NEAR(bottom, k.y, 0.5);
                break;
            case pdf::VAlign::centre:
                EXPECT_NEAR((top + bottom) / 2, k.y, 0.5);
                break;
            case pdf::VAlign::baseline:
                // A word's box does not give the baseline, so the word is made into a phrase of
                // its own, as both first and last word.
                EXPECT_NEAR(words.to_phrase(*w, *w).baseline, k.y, 0.5);
                break;
        }
    }
}

TEST_F(CanvasDrawingTest, ANumberThatCannotBeWrittenIsRefusedNamingTheOperation) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Each entry pairs the operation's name, as the error must give it, with a call in which a
    // single argument cannot be written. The bad argument stands in different places, so checking
    // only the first one would not pass.
    const std::pair<const char*, std::function<void(Canvas&)>> cases[] = {
        {"line", [&](Canvas& c) { c.line(0, nan, 1, 1); }},
        {"rect", [&](Canvas& c) { c.rect(0, 0, inf, 1, true, false); }},
        {"circle", [&](Canvas& c) { c.circle(nan, 0, 1, true, false); }},
        {"rounded_rect", [&](Canvas& c) { c.rounded_rect(0, 0, 1, 1, nan, true, false); }},
        {"move_to", [&](Canvas& c) { c.move_to(-inf, 0); }},
        {"line_to", [&](Canvas& c) { c.line_to(0, nan); }},
        {"curve_to", [&](Canvas& c) { c.curve_to(0, 0, 1, 1, nan, 2); }},
        {"arc_to", [&](Canvas& c) { c.arc_to(0, 0, 1, 0, inf); }},
        {"translate", [&](Canvas& c) { c.translate(nan, 0); }},
        {"rotate", [&](Canvas& c) { c.rotate(inf); }},
        {"clip_rect", [&](Canvas& c) { c.clip_rect(0, 0, nan, 1); }},
        {"set_line_width", [&](Canvas& c) { c.set_line_width(nan); }},
        {"set_dash",
         [&](Canvas& c) {
             c.set_dash({1, nan});
         }},
        {"set_fill_opacity", [&](Canvas& c) { c.set_fill_opacity(nan); }},
        {"set_fill",
         [&](Canvas& c) {
             c.set_fill({nan, 0, 0});
         }},
        {"set_page_box", [&](Canvas& c) { c.set_page_box(0, 0, inf, 1); }},
        {"text", [&](Canvas& c) { c.text_left(nan, 0, "x"); }},
        {"set_font", [&](Canvas& c) { c.set_font(pdf::font_regular, inf); }},
        {"line", [&](Canvas& c) { c.line(0, 0, 1e13, 1); }},  // finite, but beyond the writer
    };
    for (const auto& [operation, draw] : cases) {
        // A fresh canvas for each case, so a state or path left by a refused call cannot affect
        // the next. The font is set because the text case needs one to get as far as its
        // coordinates.
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 10);
        try {
            draw(c);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << operation << " took a number that is not finite";
        } catch (const PdfError& e) {
            // The leading ": " ties the name to its place in the message; without it, "line" would
            // also be found inside "set_line_width".
            EXPECT_NE(std::string(e.what()).find(std::string(": ") + operation), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(CanvasDrawingTest, TheFileCarriesAnIdentifierAndItsDateWithTheUtcOffset) {
    // Writes a one-line document and returns its bytes. Text and offset are the only things that
    // vary in the content; the file name is not expected to leave a trace.
    auto write = [&](const char* name, const char* text, int offset) {
        Canvas c(info(offset), fonts());
        c.set_font(pdf::font_regular, 10);
        c.text_left(60, 60, text);
        c.save(name);
        return file_bytes(name);
    };
    const std::string a = write("a.pdf", "bir", 180), same = write("b.pdf", "bir", 180),
                      other = write("c.pdf", "iki", 180), west = write("d.pdf", "bir", -330);
    static const std::regex id_re("/ID \\[<([0-9A-F]{32})> <([0-9A-F]{32})>\\]");
    // The matches point into `a` and `other`, so both strings must live as long as the matches are
    // read.
    std::smatch ma, mo;
    ASSERT_TRUE(std::regex_search(a, ma, id_re));
    ASSERT_TRUE(std::regex_search(other, mo, id_re));
    // Holds only while nothing in the file, the identifier included, comes from the clock, a
    // random source or the file's name.
    EXPECT_EQ(a, same);  // the same document, the same bytes
    // The identifier has to follow the content: a different text gives a different one.
    EXPECT_NE(ma[1].str(), mo[1].str());
    // The clock time stays 09:07:00 whatever the offset; only the suffix changes. 180 minutes
    // become +03'00', and -330 become -05'30', with hours and minutes split after the sign is
    // taken off.
    EXPECT_NE(a.find("/CreationDate (D:20260305090700+03'00')"), std::string::npos);
    EXPECT_NE(west.find("/CreationDate (D:20260305090700-05'30')"), std::string::npos);
    // Reads the date back through poppler, to show that a reader understands it and not just that
    // the bytes are there.
    CommandResult meta = run_command("pdfinfo -isodates a.pdf");
    EXPECT_NE(meta.output.find("2026-03-05T09:07:00+03"), std::string::npos) << meta.output;
    EXPECT_EQ(run_command("qpdf --check a.pdf").status, 0);
}

}  // namespace
}  // namespace orvelin::reports::testing
