// The chart layer as PDF readers see it: ticks, panel geometry, the crop box, pies, legends and
// turned tick labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "reports/chart/figure.h"
#include "reports/chart/panel_drawing.h"
#include "reports/chart/tests/sample_figures.h"
#include "reports/chart/ticks.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

using chart::hex;

// Fixture for the tests that save a figure and read it back. words_of() must run before
// words_in(), because it stores the page box in box_ and words_in() uses that box to turn word
// positions back into figure coordinates.
class ChartTest : public test_support::WorkDirTest {
  protected:
    // Loaded on the first call and kept until the program ends, so the returned reference stays
    // valid for every figure and the fonts are read once for all tests.
    static const pdf::FontSet& fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded.set;
    }
    // The union of the boxes (page coordinates, y up) of all words whose centre lies in the
    // given box: a turned label comes back from pdftotext in pieces.
    static chart::Box words_in(const PdfWords& words, const chart::Box& area, std::string* text) {
        // A default Box is inverted (x0 = +infinity, x1 = -infinity), so when no word's centre
        // lies in the area the result still answers true to empty(), which callers check before
        // using its edges.
        chart::Box b;
        // Word positions count from the top left of the cropped page with y downwards. Adding the
        // box's left edge and subtracting from its top edge gives figure coordinates with y
        // upwards.
        const double top = box_[3], left = box_[0];
        for (const Word& w : words.words(0)) {
            const double cx = left + (w.x_min + w.x_max) / 2, cy = top - (w.y_min + w.y_max) / 2;
            if (!area.contains(cx, cy)) continue;
            // With y flipped, a word's y_max is its lower edge, so top - y_max is the smaller y of
            // the two corners.
            b.add(left + w.x_min, top - w.y_max);
            b.add(left + w.x_max, top - w.y_min);
            if (text != nullptr) *text += w.text;
        }
        return b;
    }
    // The words of a chart page in the figure's coordinates: the crop moves the page box.
    static PdfWords words_of(const std::string& file) {
        // Only the box is taken from this image. It has to be stored before the words are read,
        // since its lower left corner is passed on as their origin.
        box_ = PageImage(file, 1, Renderer::poppler, 18).box();
        return PdfWords(file, {box_[0], box_[1]});
    }
    // Left, bottom, right and top of the page last given to words_of(), in points. A test that
    // opens several files must use each page's box before opening the next.
    static inline std::array<double, 4> box_{};
};

TEST(NiceTicks, StepsOfOneTwoTwoAndAHalfAndFive) {
    struct Case {
        chart::Range r;
        int most;
        std::vector<double> ticks;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{0, 1}, 9, {0, 0.2, 0.4, 0.6, 0.8, 1}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {{0, 4.2},
         9,
         {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4},
         {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0"}},
        {{0, 7.35}, 9, {0, 1, 2, 3, 4, 5, 6, 7}, {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {{0, 21}, 9, {0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20}, {}},
        {{0, 105}, 9, {0, 20, 40, 60, 80, 100}, {"0", "20", "40", "60", "80", "100"}},
        {{-0.6, 1.6}, 9, {-0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5}, {}},
        {{0, 3.15}, 4, {0, 1, 2, 3}, {}},
        {{0.1, 0.35}, 9, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}, {}},
        {{1, 1}, 9, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r.lo) + ".." + std::to_string(c.r.hi));
        const std::vector<double> got = chart::nice_ticks(c.r, c.most);
        // This must stop the test on a mismatch: the loop below runs over the ticks received and
        // would read past the end of a shorter expected list.
        ASSERT_EQ(got.size(), c.ticks.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.ticks[i], 1e-9);
        // An empty label list means that the case checks positions only.
        if (!c.labels.empty()) {
            EXPECT_EQ(chart::tick_labels(got), c.labels);
        }
    }
    // All labels of an axis share the number of decimals that the finest tick needs: -0.25 needs
    // two, so -0.5 becomes "-0.50" and 0 becomes "0.00".
    EXPECT_EQ(chart::tick_labels({-0.5, -0.25, 0, 0.25}),
              (std::vector<std::string>{"-0.50", "-0.25", "0.00", "0.25"}));
}

// The margin is 5% of the data range on each side, dropped at an end that rests on a sticky value:
// 0..4 gets 0.2, giving -0.2..4.2, or 0..4.2 when 0 is sticky. A single value is widened first: 2
// ends at 1.89..2.11, which equals 1.9..2.1 plus 5% of 0.2 on each side.
TEST(NiceTicks, AutomaticRangesKeepAMarginButNotPastZeroUnderBars) {
    struct Case {
        std::optional<chart::Range> data;
        std::vector<double> sticky;
        chart::Range want;
    };
    const Case cases[] = {
        {std::nullopt, {}, {0, 1}},                    // nothing drawn
        {chart::Range{0, 4}, {0}, {0, 4.2}},           // bars from 0
        {chart::Range{0, 4}, {}, {-0.2, 4.2}},         // a line touching 0
        {chart::Range{-0.3, 2.3}, {}, {-0.43, 2.43}},  // three bars of width 0.6
        {chart::Range{2, 2}, {}, {1.89, 2.11}},        // one value
        {chart::Range{0, 0}, {0}, {0, 0.055}},         // one bar of height 0
        {chart::Range{-3, -1}, {0}, {-3.1, -0.9}},     // zero outside the data does not hold
    };
    for (const Case& c : cases) {
        const chart::Range r = chart::auto_range(c.data, c.sticky);
        EXPECT_NEAR(r.lo, c.want.lo, 1e-9);
        EXPECT_NEAR(r.hi, c.want.hi, 1e-9);
    }
}

TEST_F(ChartTest, PanelsStandWhereTheGridFractionsPutThem) {
    chart::Figure audit(10, 14, hex("#F9F9F9"), fonts());
    const auto a = audit.subplots(
        2, 2, {.left = 0.1, .right = 0.9, .bottom = 0.1, .top = 0.9, .wspace = 0.3, .hspace = 0.4});
    // Left, bottom, right and top of each panel, row by row from the top left. Gaps are fractions
    // of a panel: on the 720 point wide page a panel is 0.8 * 720 / (2 + 0.3) = 250.43 wide, and
    // on the 1008 point height it is 0.8 * 1008 / (2 + 0.4) = 336 high, with 134.4 between the
    // rows.
    const std::array<double, 4> want[] = {{72, 571.2, 322.43, 907.2},
                                          {397.57, 571.2, 648, 907.2},
                                          {72, 100.8, 322.43, 436.8},
                                          {397.57, 100.8, 648, 436.8}};
    for (int i = 0; i < 4; ++i) {
        const auto got = audit.panel_box(*a[static_cast<std::size_t>(i)]);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[i][k], 0.005) << i << " " << k;
    }
    chart::Figure four(10, 14, hex("#F9F9F9"), fonts());
    const auto f = four.subplots(
        2, 2,
        {.left = 0.1, .right = 0.9, .bottom = 0.08, .top = 0.88, .wspace = 0.3, .hspace = 0.35});
    const auto top_right = four.panel_box(*f[1]), bottom_left = four.panel_box(*f[2]);
    // Worked out in inches and then turned into points: 8 is 0.8 of the 10 inch width and 11.2 is
    // 0.8 of the 14 inch height. The divisors are two panels plus one gap.
    EXPECT_NEAR(top_right[2] - top_right[0], 8.0 / 2.3 * 72, 1e-6);
    EXPECT_NEAR(top_right[3] - top_right[1], 11.2 / 2.35 * 72, 1e-6);
    EXPECT_NEAR(top_right[3], 0.88 * 1008, 1e-6);
    EXPECT_NEAR(bottom_left[1], 0.08 * 1008, 1e-6);
}

TEST_F(ChartTest, ThePageIsTheDrawingPlusATenthOfAnInchOnTheFigureBackground) {
    draw_line_chart(fonts(), "surec.pdf");
    PdfWords words = words_of("surec.pdf");
    const auto box = box_;
    // The right frame line (0.8 wide, square ends) at 0.9 of 720 points is the rightmost ink.
    EXPECT_NEAR(box[2], 648 + 0.4 + 7.2, 0.01);
    // These start above any real position, so the minimum over the words replaces them. The
    // positions are relative to the cropped page, so the outermost words should sit one crop
    // margin, 7.2 points, from its edges.
    double left = 1e9, top = 1e9;
    for (const Word& w : words.words(0)) {
        left = std::min(left, w.x_min);
        top = std::min(top, w.y_min);
    }
    EXPECT_NEAR(left, 7.2, 0.05);  // the value labels on the left
    EXPECT_NEAR(top, 7.2, 0.05);   // the title
    for (const Renderer r : {Renderer::poppler, Renderer::mupdf}) {
        PageImage page("surec.pdf", 1, r, 72);
        // One point in from the lower left corner is still inside the 7.2 point margin, where
        // nothing but the figure's background can be.
        const Pixel corner = page.at(box[0] + 1, box[1] + 1);
        EXPECT_TRUE(near_colour(corner, 0xF9 / 255.0, 0xF9 / 255.0, 0xF9 / 255.0, 2))
            << corner.r << " " << corner.g << " " << corner.b;
        EXPECT_TRUE(near_colour(page.at(300, 200), 1, 1, 1, 2));  // the panel stays white
    }
    // qpdf exits with 0 only when it finds neither errors nor warnings in the file's structure.
    EXPECT_EQ(run_command("qpdf --check surec.pdf").status, 0);
}

// The audit page's pie sits in the top right cell: a square of 250.43 points, radius 100.17.
constexpr double pie_x = (397.57 + 648) / 2, pie_y = (571.2 + 907.2) / 2, pie_r = 250.4348 / 2.5;

// The angle runs anticlockwise from the right, as y points up. Channels are scaled from 0..255 to
// 0..1 so that they compare directly with hex() colours.
pdf::Rgb colour_at(double degrees, double radii, const PageImage& page) {
    const double a = degrees * std::numbers::pi / 180;
    const Pixel p =
        page.at(pie_x + radii * pie_r * std::cos(a), pie_y + radii * pie_r * std::sin(a));
    return {p.r / 255.0, p.g / 255.0, p.b / 255.0};
}

TEST_F(ChartTest, PieWedgesRunAnticlockwiseFromTheTopWithTheirShares) {
    draw_audit_page(fonts(), "pie.pdf", 5, 8);  // 62.5% from 90° to 315°, then 37.5%
    const pdf::Rgb done = hex("#2E7D32"), left = hex("#FF8A80");
    for (const Renderer r : {Renderer::poppler, Renderer::mupdf}) {
        PageImage page("pie.pdf", 1, r, 72);
        // The samples lie 10 degrees on either side of both borders, 90 and 315, so a pie that
        // starts elsewhere or runs clockwise takes the wrong colour in at least one of them.
        const std::pair<double, pdf::Rgb> samples[] = {{100, done}, {200, done}, {305, done},
                                                       {325, left}, {0, left},   {80, left}};
        for (const auto& [angle, want] : samples) {
            // At 0.8 radii the sample lies between the percentages at 0.6 and the labels at 1.1,
            // so no text can tint it.
            const pdf::Rgb got = colour_at(angle, 0.8, page);
            EXPECT_TRUE(std::abs(got.r - want.r) < 0.02 && std::abs(got.g - want.g) < 0.02 &&
                        std::abs(got.b - want.b) < 0.02)
                << angle << "°: " << got.r << " " << got.g << " " << got.b;
        }
        // Just outside the circle the figure's own background shows, not a white panel as in the
        // other kinds of chart. The point is also clear of the label in the middle of the smaller
        // wedge, at 22.5 degrees.
        const pdf::Rgb outside = colour_at(45, 1.05, page);
        EXPECT_NEAR(outside.r, 0xF9 / 255.0, 0.01);
    }
    PdfWords words = words_of("pie.pdf");
    // The middle of the larger wedge is 202.5 degrees, where the cosine is -0.924, so the
    // percentage is centred near x = 522.8 - 0.6 * 100.17 * 0.924 = 467.3.
    const double mid_done = (90 + 315) / 2.0 * std::numbers::pi / 180;
    const auto percent = words.find(0, "62.5%");
    ASSERT_TRUE(percent);
    EXPECT_NEAR(percent->centre(), pie_x + 0.6 * pie_r * std::cos(mid_done), 0.5);
    const auto label = words.find(0, "Tamamlanan (5)");
    ASSERT_TRUE(label);  // left of the centre: its right end at 1.1 radii
    EXPECT_NEAR(label->right, pie_x + 1.1 * pie_r * std::cos(mid_done), 0.5);
    // The end is written as 450, not 90, because the wedge passes through 0: the mean of 315 and
    // 450 is 382.5, or 22.5 degrees, while the mean of 315 and 90 would be 202.5, the middle of
    // the other wedge.
    const double mid_left = (315 + 450) / 2.0 * std::numbers::pi / 180;
    const auto other = words.find(0, "Kalan (3)");
    ASSERT_TRUE(other);  // right of the centre: its left end at 1.1 radii
    EXPECT_NEAR(other->left, pie_x + 1.1 * pie_r * std::cos(mid_left), 0.5);
    ASSERT_TRUE(words.find(0, "37.5%"));
}

TEST_F(ChartTest, AWedgeOfNothingKeepsItsLabelAndZeroPercentAtItsStart) {
    // With 0 of 8 the first wedge is empty and starts at 90 degrees. With 9 of 8 the remainder is
    // held at 0, and its wedge starts after a full turn, at 450 degrees. Both stand straight up,
    // so one set of positions serves both cases.
    for (const auto& [done, target, empty_label, full] :
         {std::tuple{0.0, 8.0, "Tamamlanan (0)", "100.0%"},
          std::tuple{9.0, 8.0, "Kalan (0)", "100.0%"}}) {
        SCOPED_TRACE(empty_label);
        draw_audit_page(fonts(), "zero.pdf", done, target);
        PdfWords words = words_of("zero.pdf");
        const auto zero = words.find(0, "0.0%");
        ASSERT_TRUE(zero);
        EXPECT_NEAR(zero->centre(), pie_x, 0.5);  // straight up, at 0.6 radii
        const auto label = words.find(0, empty_label);
        ASSERT_TRUE(label);
        EXPECT_NEAR(label->left, pie_x, 0.5);  // at the top, set to the right
        EXPECT_TRUE(words.find(0, full));
        for (const Renderer r : {Renderer::poppler, Renderer::mupdf}) {
            PageImage page("zero.pdf", 1, r, 144);
            const pdf::Rgb want = done == 0 ? hex("#FF8A80") : hex("#2E7D32");
            for (const double angle : {10.0, 100.0, 200.0, 300.0}) {
                const pdf::Rgb got = colour_at(angle, 0.8, page);
                // Green alone tells the two wedges apart: 0x8A is 0.541 and 0x7D is 0.490, which
                // is more than the tolerance of 0.02.
                EXPECT_NEAR(got.g, want.g, 0.02) << angle;
            }
            // The "0.0%" stands on the full wedge and must show on it, not under it.
            bool inked = false;
            for (double x = zero->left; x < zero->right; x += 0.5) {
                for (double y = zero->baseline; y < zero->baseline + 7; y += 0.5) {
                    const Pixel p = page.at(x, y);
                    // Neither wedge colour can pass for ink: #FF8A80 has red 255 and #2E7D32 has
                    // green 125, both above 90. Only dark text has all three channels below it.
                    inked = inked || (p.r < 90 && p.g < 90 && p.b < 90);
                }
            }
            EXPECT_TRUE(inked);
        }
    }
}

TEST_F(ChartTest, TheLegendTakesThePlaceThatCoversLeast) {
    struct Case {
        std::vector<double> bars;
        bool right;  // upper right, else upper left
    };
    // The tall bar stands on the left in the first case and on the right in the second, so the
    // legend has to move to the opposite upper corner.
    for (const Case& c : {Case{{10, 1, 1}, true}, Case{{1, 1, 10}, false}}) {
        chart::Figure fig(6, 4, hex("#FFFFFF"), fonts());
        chart::Axes& a = *fig.subplots(1, 1)[0];
        a.bars({"a", "b", "c"}, c.bars, hex("#4682B4"));
        a.hline(2, {.colour = hex("#FF0000"), .width = 1, .dashed = true}, "Ort: 4.0");
        a.legend(7);
        fig.save("legend.pdf");
        const auto panel = fig.panel_box(a);
        PdfWords words = words_of("legend.pdf");
        const auto text = words.find(0, "Ort: 4.0");
        ASSERT_TRUE(text);
        if (c.right) {
            EXPECT_GT(text->left, (panel[0] + panel[2]) / 2);
        } else {
            EXPECT_LT(text->right, (panel[0] + panel[2]) / 2);
        }
        EXPECT_GT(text->baseline, (panel[1] + panel[3]) / 2);  // still at the top
    }
    // A legend that fits nowhere free takes the first place that meets the fewest things.
    const chart::Box panel{0, 0, 100, 100};
    // This box fills the panel, so every place meets it and the count is a tie. The first place,
    // upper right, wins with its corner 2 points in from the panel's: 100 - 2 = 98.
    const std::vector<chart::Box> full{{0, 0, 100, 100}};
    const chart::Box first = chart::best_legend_place(panel, 20, 10, 2, full, {}, {});
    EXPECT_NEAR(first.x1, 98, 1e-9);
    EXPECT_NEAR(first.y1, 98, 1e-9);
    // The lines run from (0, 98) to (100, 0) and from (0, 2) to (100, 90), and between them they
    // touch all four corner places. Between x = 78 and 98 they stay below 22 and above 70, so the
    // right middle, y 45 to 55, is free.
    const chart::Box centre =
        chart::best_legend_place(panel, 20, 10, 2, {}, {}, {{{0, 98, 100, 0}}, {{0, 2, 100, 90}}});
    EXPECT_NEAR(centre.x0, 78, 1e-9);  // both diagonals miss the right middle first
    EXPECT_NEAR(centre.y0, 45, 1e-9);
}

TEST_F(ChartTest, AnUnclippedLineMayLeaveItsPanelAndTheCropFollowsIt) {
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        chart::Figure fig(6, 4, hex("#FFFFFF"), fonts());
        chart::Axes& a = *fig.subplots(1, 1)[0];
        a.bars({"a"}, {1}, hex("#4682B4"));
        a.set_ylim(0, 1);
        // With the axis fixed at 0..1, a line at 1.1 lies a tenth of the panel's height above the
        // frame, so only an unclipped one can be seen or widen the page.
        a.hline(1.1, {.colour = hex("#FF0000"), .width = 4}, {}, clip);
        fig.save("cizgi.pdf");
        const auto panel = fig.panel_box(a);
        const double above = panel[3] + 0.1 * (panel[3] - panel[1]);  // y = 1.1
        const PageImage page("cizgi.pdf", 1, Renderer::mupdf, 72);
        if (clip) {
            EXPECT_LT(page.box()[3], above);  // neither drawn nor cropped around
        } else {
            EXPECT_NEAR(page.box()[3], above + 2 + 7.2, 0.01);  // half its width, then the margin
            const Pixel p = page.at((panel[0] + panel[2]) / 2, above);
            EXPECT_TRUE(near_colour(p, 1, 0, 0, 10)) << p.r << " " << p.g << " " << p.b;
        }
    }
}

TEST_F(ChartTest, TurnedTickLabelsAreCentredUnderTheirTicks) {
    for (const double angle : {30.0, 45.0}) {
        SCOPED_TRACE(angle);
        chart::Figure fig(8, 5, hex("#FFFFFF"), fonts());
        chart::Axes& a = *fig.subplots(1, 1)[0];
        const std::vector<std::string> names{"Şeyma", "Ilgaz", "Öykü"};
        a.bars(names, {3, 2, 1}, hex("#4682B4"), 0.6);
        a.set_tick_label_size(8);
        a.set_x_label_rotation(angle);
        fig.save("turned.pdf");

        const auto panel = fig.panel_box(a);
        // One category in points. Bars 0.6 wide at 0, 1 and 2 cover -0.3..2.3, a range of 2.6, and
        // 5% on each side makes 2.86 categories across the panel.
        const double spacing = (panel[2] - panel[0]) / (2 + 2 * 0.05 * 2.6 + 0.6);
        PdfWords words = words_of("turned.pdf");
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const double tick = panel[0] + (static_cast<double>(i) + 0.3 + 0.13) *
                                               spacing;  // range starts at -0.43
            std::string text;
            // The search area is one category wide and centred on the tick, so the pieces of a
            // neighbouring label fall outside it.
            const chart::Box b = words_in(
                words, {tick - spacing / 2, panel[1] - 80, tick + spacing / 2, panel[1]}, &text);
            ASSERT_FALSE(b.empty());
            // pdftotext boxes the glyphs of turned text square to the page, one by one, so its
            // boxes only approximate the turned font box: centred on the tick, below the frame
            // with the tick and pad between, and taller than one flat line.
            EXPECT_NEAR((b.x0 + b.x1) / 2, tick, 3);
            EXPECT_LT(b.y1, panel[1] - 3.5);
            // 7 points is the tick length of 3.5 plus the pad of 3.5 between tick and label.
            EXPECT_NEAR(b.y1, panel[1] - 7, 6);
            EXPECT_GT(b.y1 - b.y0, 8 * 1.117 + 2);
            std::string want = names[i];
            // The pieces of a turned label may come back in any order, so both strings are
            // compared as sorted bytes. Letters of several bytes are split alike on both sides.
            std::sort(text.begin(), text.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(text, want);
        }
    }
}

TEST_F(ChartTest, TextTheFontLacksAndValuesThatAreNotNumbersStillMakeAPage) {
    const std::string name = "Ali \xF0\x9F\x98\x80 \xE4\xB8\xAD";
    chart::Figure fig(6, 4, hex("#F9F9F9"), fonts());
    chart::Axes& a = *fig.subplots(1, 1)[0];
    fig.suptitle(name, {.size = 14, .bold = true}, 0.97);
    a.set_title(name);
    a.bars({name, "Ece"}, {std::nan(""), 2}, hex("#A5D6A7"));
    // A line without a position still has its legend entry, which is looked for in the page's text
    // below.
    a.hline(std::nan(""), {.colour = hex("#FF0000"), .dashed = true}, "Ort: nan");
    a.legend(7);
    a.set_ylim(0, std::nan(""));  // an average that does not exist: the automatic range
    chart::Figure empty(6, 4, hex("#F9F9F9"), fonts());
    empty.subplots(1, 1)[0]->line({}, {}, {});
    ASSERT_NO_THROW(fig.save("eksik.pdf"));
    ASSERT_NO_THROW(empty.save("bos.pdf"));
    const std::string text = page_text("eksik.pdf", 1);
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_NE(text.find("Ort: nan"), std::string::npos) << text;
    const std::string nothing = page_text("bos.pdf", 1);
    // With no data the axis falls back to 0..1, whose ticks are 0.0, 0.2 and so on up to 1.0.
    for (const char* tick : {"0.0", "0.2", "1.0"}) {
        EXPECT_NE(nothing.find(tick), std::string::npos) << nothing;
    }
    EXPECT_EQ(run_command("qpdf --check eksik.pdf").status, 0);
}

// Turned labels centred on their ticks, as bands of the text's height: shortened to their slots,
// no two meet (unless their ticks are so close that even equal labels would) and none reaches
// deeper than the room below the panel.
TEST(TurnedLabels, ShortenedLabelsMeetNoNeighbourAndStayAboveTheFloor) {
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "Ayşe Yılmaz"
    // has 13 bytes but 11 characters, so it is 44 points wide.
    const auto width = [](std::string_view t) {
        double w = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) w += 4;  // 4 pt a character
        return w;
    };
    const std::string long_title(86, 'k'), name = "Ayşe Yılmaz", short_name = "Ali";
    const double height = 9, depth = 100;
    // The long title is 344 points wide and at 45 degrees would reach about 250 down, so the depth
    // of 100 alone forces it to be cut. At 12 points apart neighbours are only 12 * 0.707 = 8.5
    // apart across the text, less than its height of 9, so shortening could not separate them.
    const struct {
        double spacing, degrees;
        std::vector<std::string> labels;
    } cases[] = {
        {47, 45, {name, long_title, short_name, long_title, name}},
        {47, 30, {long_title, short_name, long_title, long_title, short_name}},
        {12, 45, std::vector<std::string>(20, name)},  // dense: equal names stay whole
        {14, 45, {long_title, name, short_name, name, long_title, short_name, name, name}},
        {120, 45, {long_title, short_name}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spacing << " pt apart, " << c.degrees << " degrees");
        const auto out =
            chart::turned_labels_in_slots(c.labels, c.spacing, c.degrees, height, depth, width);
        ASSERT_EQ(out.size(), c.labels.size());
        const double a = c.degrees * std::numbers::pi / 180;
        const double ux = std::cos(a), uy = std::sin(a);
        std::vector<std::array<double, 3>> bands;  // centre x, centre y, length
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double length = width(out[i]);
            if (out[i] != c.labels[i]) {
                EXPECT_TRUE(out[i].ends_with("…")) << out[i];
                // The ellipsis takes 3 bytes in UTF-8. What stands before it must be the unchanged
                // start of the label.
                EXPECT_TRUE(c.labels[i].starts_with(out[i].substr(0, out[i].size() - 3)));
            }
            // Height of the turned box: 44 points of text at 45 degrees reach (44 + 9) * 0.707 =
            // 37.5 down. The box hangs from the panel's lower edge at y = 0, so its centre is half
            // of this below, and labels of different lengths have centres at different depths.
            const double reach = length * uy + height * ux;
            EXPECT_LE(reach, depth + 1e-9) << out[i];
            bands.push_back({static_cast<double>(i) * c.spacing, -reach / 2, length});
        }
        if (c.labels == std::vector<std::string>(20, name)) {
            EXPECT_EQ(out, c.labels);
        }
        for (std::size_t i = 0; i < bands.size(); ++i) {
            for (std::size_t j = i + 1; j < bands.size(); ++j) {
                // Ticks this close meet whatever the labels' lengths.
                if (static_cast<double>(j - i) * c.spacing * uy < height) continue;
                const double dx = bands[j][0] - bands[i][0], dy = bands[j][1] - bands[i][1];
                // All labels share one angle, so two of them are apart exactly when their centres
                // differ by a full height across the text or by half the sum of their lengths
                // along it. The offset is projected on these two directions.
                const double across = std::abs(-uy * dx + ux * dy);
                const double along = std::abs(ux * dx + uy * dy);
                EXPECT_TRUE(across >= height - 1e-9 || along >= (bands[i][2] + bands[j][2]) / 2)
                    << out[i] << " meets " << out[j];
            }
        }
    }
}

}  // namespace
}  // namespace orvelin::reports::testing
