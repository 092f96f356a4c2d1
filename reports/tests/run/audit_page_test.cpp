// The audit page as a PDF reader sees it: where every title and label stands (pdftotext),
// the fonts (pdffonts), the file's soundness (qpdf) and the colours (pdftoppm pixels).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "reports/audit_report.h"
#include "reports/run_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports {
namespace {

using store::Cell;
using store::Tally;
using testing::Phrase;
using testing::Pixel;

// The panels' boxes (x0, y0, x1, y1) in points.
constexpr double kLeft[2] = {72, 322.43}, kRight[2] = {397.57, 648};
constexpr double kTop[2] = {571.2, 907.2}, kBottom[2] = {100.8, 436.8};
// The pie: its square is as wide as the cell and centred in it; the radius is 0.4 of it.
constexpr double kPieX = (397.57 + 648) / 2, kPieY = (571.2 + 907.2) / 2;
constexpr double kRadius = 250.43 * 0.4;
constexpr double kAscent = 0.905;  // of the font size, Liberation Sans

Tally tally_of(const std::vector<std::pair<std::string, int>>& entries) {
    Tally t;
    for (const auto& [name, n] : entries) t.push_back({Cell(name), n});
    return t;
}

// The page rendered once at 144 dpi (two pixels a point).
testing::PageImage render(const std::string& pdf) {
    return testing::PageImage(pdf, 1, testing::Renderer::poppler, 144);
}

// How many pixels of the row at `y` between x0 and x1 have the colour.
int count_in_row(const testing::PageImage& page, double y, double x0, double x1, double r, double g,
                 double b) {
    int n = 0;
    for (double x = x0; x < x1; x += 0.5) n += testing::near_colour(page.at(x, y), r, g, b) ? 1 : 0;
    return n;
}

std::string describe(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

#define EXPECT_COLOUR(pixel, r, g, b) \
    EXPECT_TRUE(testing::near_colour(pixel, r, g, b)) << describe(pixel)

class AuditPage : public test_support::WorkDirTest {
  protected:
    static const pdf::FontSet& fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded.set;
    }
    static void write(const Tally& gelisenler, const AuditSummary& a) {
        denetim_sayfasini_yaz(gelisenler, a, fonts(), {2026, 3, 15, 9, 7, 0}, "audit.pdf");
    }
    // 25 of a target of 40 done, three least-read books, 31 records over 7 students of whom
    // three stand below the average.
    static AuditSummary sample() {
        AuditSummary a;
        a.genel_hedef = parse_class_target("40");
        a.tamamlanan = 25;
        a.kalan = "15";
        a.kalan_degeri = 15;
        a.en_az_okunanlar = tally_of({{"Küçük Prens", 1}, {"Şeker Portakalı", 1}, {"Çalıkuşu", 2}});
        a.sinif_ort = 31.0 / 7;
        a.ortalama_alti = tally_of({{"Zeynep", 4}, {"Ayşe", 3}, {"Ömer", 1}});
        return a;
    }
    static Tally improvers() { return tally_of({{"Ali Yılmaz", 3}, {"Gül", 2}, {"İbrahim", 1}}); }
};

enum class Anchor { left, centre, right };

struct Placed {
    std::string text;
    Anchor anchor;
    double x, baseline, size;
};

void expect_placed(const testing::PdfWords& words, const Placed& p) {
    std::optional<Phrase> f = words.find(0, p.text);
    ASSERT_TRUE(f.has_value()) << p.text;
    const double x = p.anchor == Anchor::left    ? f->left
                     : p.anchor == Anchor::right ? f->right
                                                 : f->centre();
    EXPECT_NEAR(x, p.x, 1) << p.text;
    EXPECT_NEAR(f->baseline, p.baseline, 1) << p.text;
    EXPECT_NEAR(f->size, p.size, 0.2) << p.text;
}

// A pie text at `radii` on the direction `degrees`, vertically centred (the middle of the font
// box) and anchored as the side asks.
Placed on_pie(const std::string& text, double degrees, double radii, Anchor anchor) {
    const double a = degrees * std::numbers::pi / 180;
    const double y = kPieY + radii * kRadius * std::sin(a);
    return {text, anchor, kPieX + radii * kRadius * std::cos(a), y - (kAscent - 0.212) / 2 * 10,
            10};
}

TEST_F(AuditPage, TextsStandWhereTheLayoutPutsThem) {
    write(improvers(), sample());
    EXPECT_NE(testing::run_command("pdfinfo audit.pdf").output.find("720 x 1008 pts"),
              std::string::npos);
    EXPECT_EQ(testing::run_command("qpdf --check audit.pdf").status, 0);
    const std::string fonts_list = testing::run_command("pdffonts audit.pdf").output;
    EXPECT_NE(fonts_list.find("LiberationSans-Bold   "), std::string::npos) << fonts_list;
    EXPECT_NE(fonts_list.find("LiberationSans   "), std::string::npos) << fonts_list;
    EXPECT_EQ(fonts_list.find(" no "), std::string::npos) << fonts_list;  // embedded, subset, uni

    const testing::PdfWords words("audit.pdf");
    ASSERT_EQ(words.page_count(), 1u);
    const double left_mid = (kLeft[0] + kLeft[1]) / 2, right_mid = (kRight[0] + kRight[1]) / 2;
    // 25 of 40: the completed wedge spans 90..315 degrees, the rest 315..450.
    const std::vector<Placed> placed = {
        {"ÖĞRENCİ VE KİTAP DENETİM ANALİZİ", Anchor::centre, 360, 0.98 * 1008 - kAscent * 18, 18},
        {"EN İYİ GELİŞİM (SON 2 AY FARK)", Anchor::centre, left_mid, kTop[1] + 6, 10},
        {"EN AZ OKUNAN 5 KİTAP", Anchor::centre, left_mid, kBottom[1] + 6, 10},
        {"KRİTİK DURUM ANALİZİ", Anchor::centre, right_mid, kBottom[1] + 6, 10},
        {"HEDEF DURUMU: 40", Anchor::centre, right_mid, kPieY + 250.43 / 2 + 6, 12},
        {"Sınıf Ort.: 4.4", Anchor::right, kRight[0] + 0.95 * 250.43,
         kBottom[0] + 0.95 * 336 - kAscent * 8, 8},
        on_pie("Tamamlanan (25)", 202.5, 1.1, Anchor::right),
        on_pie("62.5%", 202.5, 0.6, Anchor::centre),
        on_pie("Kalan (15)", 382.5, 1.1, Anchor::left),
        on_pie("37.5%", 382.5, 0.6, Anchor::centre),
    };
    for (const Placed& p : placed) expect_placed(words, p);

    // Tick labels are 8 pt; a bar's name stands under its bar, turned 45 degrees: its pieces
    // climb to the right as much as they move right.
    const std::optional<Phrase> tick = words.find(0, "0.0");
    ASSERT_TRUE(tick.has_value());
    EXPECT_NEAR(tick->size, 8, 0.2);
    const std::vector<testing::Word>& ws = words.words(0);
    auto piece = [&](const std::string& text) {
        for (const testing::Word& w : ws) {
            if (w.text == text) return w;
        }
        ADD_FAILURE() << "no piece " << text;
        return testing::Word{};
    };
    const testing::Word first = piece("Al"), last = piece("az");
    const double dx = (last.x_min + last.x_max - first.x_min - first.x_max) / 2;
    const double dy = (first.y_min + first.y_max - last.y_min - last.y_max) / 2;
    EXPECT_NEAR(std::atan2(dy, dx) * 180 / std::numbers::pi, 45, 5);
    EXPECT_GT(last.y_min, 1008 - kTop[0]);                // below the panel (y grows downwards)
    const double bar0 = kLeft[0] + 0.54 / 3.08 * 250.43;  // x range -0.54..2.54 with margins
    EXPECT_NEAR((first.x_min + last.x_max) / 2, bar0, 3);
}

TEST_F(AuditPage, ColoursOfBarsWedgesLineAndBackground) {
    write(improvers(), sample());
    const testing::PageImage page = render("audit.pdf");
    EXPECT_COLOUR(page.at(20, 20), 0xF9 / 255.0, 0xF9 / 255.0, 0xF9 / 255.0);
    EXPECT_COLOUR(page.at(kLeft[1] - 4, kTop[1] - 4), 1, 1, 1);  // panel background
    EXPECT_COLOUR(page.at(kLeft[0] + 0.54 / 3.08 * 250.43, 700), 0x4C / 255.0, 0xAF / 255.0,
                  0x50 / 255.0);
    EXPECT_COLOUR(page.at(kLeft[0] + 0.54 / 3.08 * 250.43, 200), 0xFF / 255.0, 0xB7 / 255.0,
                  0x4D / 255.0);
    // The pie's wedges on their middle directions.
    for (const auto& [degrees, r, g, b] :
         {std::tuple{202.5, 0x2E, 0x7D, 0x32}, std::tuple{382.5, 0xFF, 0x8A, 0x80}}) {
        const double a = degrees * std::numbers::pi / 180;
        EXPECT_COLOUR(
            page.at(kPieX + 0.3 * kRadius * std::cos(a), kPieY + 0.3 * kRadius * std::sin(a)),
            r / 255.0, g / 255.0, b / 255.0)
            << degrees;
    }

    // Below the average: x runs -0.6..2.6 for three bars 0.4 wide, y runs 0..1.4 x average.
    const double step = 250.43 / 3.2, half_bar = 0.2 * step;
    const double top_of_4 = kBottom[0] + 4 / (1.4 * 31.0 / 7) * 336;
    const double bar0_x = kRight[0] + 0.6 * step;
    EXPECT_COLOUR(page.at(bar0_x, top_of_4 - 2), 0xE5 / 255.0, 0x73 / 255.0, 0x73 / 255.0);
    EXPECT_COLOUR(page.at(bar0_x, top_of_4 + 2), 1, 1, 1);
    EXPECT_COLOUR(page.at(bar0_x + half_bar - 2, 120), 0xE5 / 255.0, 0x73 / 255.0, 0x73 / 255.0);
    EXPECT_COLOUR(page.at(bar0_x + half_bar + 2, 120), 1, 1, 1);
    EXPECT_COLOUR(page.at(kRight[0] + 2.6 * step, 120), 0xE5 / 255.0, 0x73 / 255.0, 0x73 / 255.0);

    // The average line: red at opacity 0.9 over white, broken into dashes across the panel.
    const double line_y = kBottom[0] + 1 / 1.4 * 336;
    const int red = count_in_row(page, line_y, kRight[0], kRight[1], 1, 0.1, 0.1);
    const int white = count_in_row(page, line_y, kRight[0], kRight[1], 1, 1, 1);
    EXPECT_GT(red, 250);
    EXPECT_GT(white, 100);
    EXPECT_EQ(count_in_row(page, line_y + 3, kRight[0], kRight[1], 1, 0.1, 0.1), 0);

    // Text colours, counted over the rows the texts stand on: the page title in #1B5E20, the
    // panel titles in #333333, the box's edge red at opacity 0.8 over white.
    auto count_in_band = [&](double y0, double y1, double x0, double x1, int r, int g, int b) {
        int n = 0;
        for (double y = y0; y < y1; y += 0.5) {
            n += count_in_row(page, y, x0, x1, r / 255.0, g / 255.0, b / 255.0);
        }
        return n;
    };
    EXPECT_GT(count_in_band(972, 988, 190, 530, 0x1B, 0x5E, 0x20), 100);
    EXPECT_GT(count_in_band(913, 921, kLeft[0], kLeft[1], 0x33, 0x33, 0x33), 20);
    EXPECT_GT(count_in_band(405, 425, 580, 645, 0xFF, 0x33, 0x33), 20);
    EXPECT_EQ(count_in_band(405, 425, 580, 645, 0xFF, 0, 0), 0);
}

// A wedge of size 0 keeps its label and 0.0% on the direction where it begins; the other wedge
// fills the circle.
TEST_F(AuditPage, AZeroWedgeKeepsItsLabelAtTheTop) {
    struct Case {
        long tamamlanan;
        std::string kalan;
        std::string top_label, bottom_label;
        int r, g, b;  // the whole circle
    };
    const std::vector<Case> cases = {
        {30, "0", "Kalan (0)", "Tamamlanan (30)", 0x2E, 0x7D, 0x32},
        {0, "100", "Tamamlanan (0)", "Kalan (100)", 0xFF, 0x8A, 0x80},
    };
    for (const Case& c : cases) {
        AuditSummary a = sample();
        a.tamamlanan = c.tamamlanan;
        a.kalan = c.kalan;
        a.kalan_degeri = std::stod(c.kalan);
        write(improvers(), a);
        const testing::PdfWords words("audit.pdf");
        for (const auto& [text, degrees, radii] :
             {std::tuple{c.top_label, 90.0, 1.1}, std::tuple{std::string("0.0%"), 90.0, 0.6},
              std::tuple{c.bottom_label, 270.0, 1.1},
              std::tuple{std::string("100.0%"), 270.0, 0.6}}) {
            const Placed want = on_pie(text, degrees, radii, Anchor::centre);
            const std::optional<Phrase> f = words.find(0, text);
            ASSERT_TRUE(f.has_value()) << text;
            EXPECT_NEAR(f->baseline, want.baseline, 1) << text;
            // On the vertical through the centre; which side it leans to is the renderer's.
            EXPECT_LE(f->left, kPieX + 1) << text;
            EXPECT_GE(f->right, kPieX - 1) << text;
        }
        const testing::PageImage page = render("audit.pdf");
        for (double dy : {-0.5, 0.5, 0.9}) {
            EXPECT_COLOUR(page.at(kPieX + 1, kPieY + dy * kRadius), c.r / 255.0, c.g / 255.0,
                          c.b / 255.0)
                << c.top_label << " " << dy;
        }
    }
}

// Nothing done and nothing left: no wedge to draw, so only the title stands.
TEST_F(AuditPage, NothingDoneAndNothingLeftShowsOnlyTheTitle) {
    AuditSummary a = sample();
    a.genel_hedef = parse_class_target("-5");
    a.tamamlanan = 0;
    a.kalan = "0";
    a.kalan_degeri = 0;
    write(improvers(), a);
    const testing::PdfWords words("audit.pdf");
    EXPECT_TRUE(words.find(0, "HEDEF DURUMU: -5").has_value());
    EXPECT_TRUE(words.find_all(0, "Kalan (0)").empty());
    EXPECT_TRUE(words.find_all(0, "0.0%").empty());
    const testing::PageImage page = render("audit.pdf");
    EXPECT_COLOUR(page.at(kPieX, kPieY), 0xF9 / 255.0, 0xF9 / 255.0, 0xF9 / 255.0);
}

// Empty panels, an average that is undefined (no line, "nan"), and an average that nobody
// falls below (the line without bars).
TEST_F(AuditPage, EmptyPanelsAndTheAverageLine) {
    struct Case {
        std::optional<double> sinif_ort;
        std::string box;
        bool line;
    };
    for (const Case& c :
         {Case{std::nullopt, "Sınıf Ort.: nan", false}, Case{2.0, "Sınıf Ort.: 2.0", true}}) {
        AuditSummary a = sample();
        a.en_az_okunanlar.clear();
        a.ortalama_alti.clear();
        a.sinif_ort = c.sinif_ort;
        write({}, a);
        const testing::PdfWords words("audit.pdf");
        EXPECT_TRUE(words.find(0, c.box).has_value()) << c.box;
        // Two empty bar panels show the default range 0..1 (and the third its own ticks).
        EXPECT_GE(words.find_all(0, "1.0").size(), 2u) << c.box;
        const testing::PageImage page = render("audit.pdf");
        int red_rows = 0;
        for (double y = kBottom[0] + 2; y < kBottom[1] - 40; y += 0.5) {
            red_rows += count_in_row(page, y, kRight[0], kRight[1], 1, 0.1, 0.1) > 50 ? 1 : 0;
        }
        EXPECT_EQ(red_rows > 0, c.line) << c.box;
    }
}

}  // namespace
}  // namespace orvelin::reports
