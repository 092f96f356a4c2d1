// The highlight chart step as the analysis run calls it: which files it leaves, what it prints,
// and the pages as a PDF reader sees them.

#include "reports/highlight_charts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "reports/chart/colour.h"
#include "reports/pdf/canvas.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_fonts.h"
#include "reports/tests/charts/chart_page.h"
#include "reports/tests/class_workbook.h"
#include "store/workbook.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

namespace fs = std::filesystem;

class HighlightCharts : public test_support::WorkDirTest {
  protected:
    void SetUp() override {
        test_support::WorkDirTest::SetUp();
        if (HasFatalFailure()) return;
        fs::create_directory(store::ciktilar_dir);
    }

    // The run's fonts, loaded once for every test.
    static const pdf::ReportFonts& run_fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded;
    }

    // Runs the step; returns what it printed.
    static std::string run_step(const pdf::ReportFonts& fonts = run_fonts()) {
        ::testing::internal::CaptureStdout();
        yeni_pdf_analiz_raporu(fonts);
        return ::testing::internal::GetCapturedStdout();
    }

    static void expect_grafik_line(const std::string& out) {
        EXPECT_EQ(out.rfind("Grafik hatası: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
};

using test_support::FileSizeLimit;

TEST_F(HighlightCharts, NoRecordsWriteNothingAndSayNothing) {
    write_class_workbook({}, {});
    EXPECT_EQ(run_step(), "");
    EXPECT_FALSE(fs::exists(enler_dosyasi));
    EXPECT_FALSE(fs::exists(surec_dosyasi));

    // Files of an earlier run stay as they are.
    std::ofstream(enler_dosyasi) << "earlier";
    std::ofstream(surec_dosyasi) << "earlier";
    EXPECT_EQ(run_step(), "");
    EXPECT_EQ(file_bytes(enler_dosyasi), "earlier");
    EXPECT_EQ(file_bytes(surec_dosyasi), "earlier");
}

TEST_F(HighlightCharts, CreatesTheOutputFolderOrLetsItsFailurePass) {
    fs::remove_all(store::ciktilar_dir);
    expect_grafik_line(run_step());  // no workbook in a fresh folder
    EXPECT_TRUE(fs::is_directory(store::ciktilar_dir));

    fs::remove_all(store::ciktilar_dir);
    std::ofstream(store::ciktilar_dir) << "a file where the folder belongs";
    EXPECT_THROW(yeni_pdf_analiz_raporu(run_fonts()), std::exception);
}

TEST_F(HighlightCharts, FailuresPrintOneLineAndKeepEarlierFiles) {
    write_class_workbook({{"K1", "Ali", "01.03.2026"}, {"K2", "Can", "02.04.2026"}}, {});
    std::ofstream(enler_dosyasi) << "earlier enler";
    std::ofstream(surec_dosyasi) << "earlier surec";

    // Neither file can be written.
    std::string out;
    {
        FileSizeLimit limit(100);
        out = run_step();
    }
    expect_grafik_line(out);
    EXPECT_NE(out.find("enler.pdf"), std::string::npos) << out;
    EXPECT_EQ(file_bytes(enler_dosyasi), "earlier enler");
    EXPECT_EQ(file_bytes(surec_dosyasi), "earlier surec");

    // The first file is written, the second cannot replace what stands in its place.
    fs::remove(surec_dosyasi);
    fs::create_directories(fs::path(surec_dosyasi) / "dolu");
    out = run_step();
    expect_grafik_line(out);
    EXPECT_NE(out.find("surec_ve_gelisim.pdf"), std::string::npos) << out;
    EXPECT_EQ(file_bytes(enler_dosyasi).rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(fs::is_directory(fs::path(surec_dosyasi) / "dolu"));

    // The report fonts could not be loaded: the first text fails, nothing is replaced.
    fs::remove_all(surec_dosyasi);
    const std::string written = file_bytes(enler_dosyasi);
    const pdf::ReportFonts none{{}, "font/arial.ttf yok"};
    const std::string line = run_step(none);
    expect_grafik_line(line);
    EXPECT_NE(line.find("font/arial.ttf yok"), std::string::npos) << line;
    EXPECT_EQ(file_bytes(enler_dosyasi), written);
    EXPECT_FALSE(fs::exists(surec_dosyasi));
    for (const auto& e : fs::directory_iterator(store::ciktilar_dir)) {
        EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
    }
}

TEST_F(HighlightCharts, UnreadableRecordSheetsPrintALine) {
    // No workbook, then a record sheet whose date column lost its header name.
    EXPECT_EQ(run_step().rfind("Grafik hatası: ", 0), 0u);
    write_class_workbook({{"K1", "Ali", "01.03.2026"}}, {});
    {
        store::Workbook wb = store::Workbook::load(store::file_path);
        wb.sheet("veriler").set_cell(1, 3, std::string("Tarih"));
        wb.save(store::file_path);
    }
    const std::string out = run_step();
    expect_grafik_line(out);
    EXPECT_NE(out.find("tarih"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(enler_dosyasi));
}

// The figure's panels in points (x0, y0, x1, y1): the grid spans 0.1..0.9 of the width and
// 0.08..0.88 of the height, with gaps of 0.3 panel widths and 0.35 panel heights.
struct Box {
    double x0, y0, x1, y1;
    double centre() const { return (x0 + x1) / 2; }
    double middle() const { return (y0 + y1) / 2; }
};
constexpr double pw = 0.8 * 720 / 2.3, ph = 0.8 * 1008 / 2.35;
constexpr Box top_left{72, 887.04 - ph, 72 + pw, 887.04};
constexpr Box top_right{72 + 1.3 * pw, 887.04 - ph, 648, 887.04};
constexpr Box bottom_left{72, 80.64, 72 + pw, 80.64 + ph};
constexpr Box bottom_right{72 + 1.3 * pw, 80.64, 648, 80.64 + ph};
// The single chart's panel keeps the renderer's default place on 10 × 6 inches.
constexpr Box single{90, 47.52, 648, 380.16};

double width_of(const std::string& text, bool bold, double size) {
    static const pdf::ReportFonts fonts = load_run_fonts();
    pdf::Canvas c({}, fonts.set);
    c.set_font(bold ? pdf::font_bold : pdf::font_regular, size);
    return c.text_width(text);
}

// `text` stands once, centred at `x` on the baseline `y` in the given face and size.
void expect_centred(const ChartPage& page, const std::string& text, double x, double y, bool bold,
                    double size) {
    SCOPED_TRACE(text);
    std::vector<Phrase> all = page.find_all(text);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].centre(), x, 0.5);
    EXPECT_NEAR(all[0].baseline, y, 0.5);
    EXPECT_NEAR(all[0].size, size, 0.2);
    EXPECT_NEAR(all[0].width(), width_of(text, bold, size), 0.5);
}

// The labels' texts; an empty panel's numeric ticks are left out.
std::vector<std::string> texts(const std::vector<TurnedLabel>& labels) {
    std::vector<std::string> out;
    for (const TurnedLabel& l : labels) {
        if (l.text.find_first_not_of("0123456789.-") != std::string::npos) out.push_back(l.text);
    }
    return out;
}

// The labels below a panel, turned by `degrees`, read back.
std::vector<TurnedLabel> labels_below(const ChartPage& page, const Box& b, double degrees) {
    std::vector<TurnedLabel> labels =
        page.turned_labels(b.x0 - 70, b.y0 - 80, b.x1 + 5, b.y0, degrees);
    for (const TurnedLabel& l : labels) {
        if (l.text.size() > 3) {
            EXPECT_NEAR(l.degrees, degrees, 7) << l.text;  // 30 and 45 told apart
        }
    }
    return labels;
}

// Rotated labels are read back from pieces whose boxes poppler rounds out a little, so their
// centres are only good to about 3 pt.
void expect_evenly_spaced(const std::vector<TurnedLabel>& labels, const Box& b) {
    ASSERT_FALSE(labels.empty());
    // The categories stand symmetrically in the panel, one spacing apart.
    EXPECT_NEAR((labels.front().centre() + labels.back().centre()) / 2, b.centre(), 3.5);
    for (std::size_t i = 1; i + 1 < labels.size(); ++i) {
        EXPECT_NEAR(labels[i + 1].centre() - labels[i].centre(),
                    labels[1].centre() - labels[0].centre(), 3);
    }
}

bool is(const Pixel& p, const char* hex, int tolerance = 3) {
    const chart::Rgb c = chart::hex(hex);
    return near_colour(p, c.r, c.g, c.b, tolerance);
}

// Stretches of `hex` along the row at `y` across the panel, read every quarter point.
struct ColourRun {
    double centre, width;
};
std::vector<ColourRun> colour_runs(const ChartPage& page, const Box& b, double y, const char* hex) {
    std::vector<ColourRun> runs;
    double start = -1;
    for (double x = b.x0; x <= b.x1; x += 0.25) {
        const bool inside = is(page.at(x, y), hex);
        if (inside && start < 0) start = x;
        if (!inside && start >= 0) {
            runs.push_back({(start + x) / 2, x - start});
            start = -1;
        }
    }
    return runs;
}

// `hex` laid at `opacity` over white.
bool is_over_white(const Pixel& p, const char* hex, double opacity) {
    const chart::Rgb c = chart::hex(hex);
    auto mix = [&](double v) { return 1 - opacity * (1 - v); };
    return near_colour(p, mix(c.r), mix(c.g), mix(c.b), 3);
}

std::vector<Record> records(const std::vector<std::tuple<int, std::string, std::string>>& rows) {
    std::vector<Record> r;
    int book = 0;
    for (const auto& [n, who, date] : rows) {
        for (int i = 0; i < n; ++i) r.push_back({"Kitap " + std::to_string(++book % 3), who, date});
    }
    return r;
}

TEST_F(HighlightCharts, FourPanelPageShowsTitlesBarsAverageAndMonths) {
    std::vector<Record> r;
    auto add = [&](int n, const std::string& who, const std::string& date,
                   const std::string& book) {
        for (int i = 0; i < n; ++i) r.push_back({book, who, date});
    };
    add(4, "Ali Yılmaz", "05.01.2026", "Küçük Prens");
    add(2, "Çağla Şen", "10.03.2026", "Şeker Portakalı");
    add(1, "Ömer", "12.09.2025", "Pal Sokağı Çocukları");
    add(3, "Zeynep", "bozuk", "Martı");  // undated: counts nowhere
    write_class_workbook(r, {});
    EXPECT_EQ(run_step(), "");
    if (const char* keep = std::getenv("ORVELIN_KEEP_CHARTS")) {
        for (const char* f : {enler_dosyasi, surec_dosyasi}) {
            fs::copy_file(f, fs::path(keep) / fs::path(f).filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    CommandResult check = run_command(std::string("qpdf --check ") + enler_dosyasi);
    EXPECT_EQ(check.status, 0) << check.output;
    CommandResult fonts_used = run_command(std::string("pdffonts ") + enler_dosyasi);
    EXPECT_NE(fonts_used.output.find("LiberationSans-Bold "), std::string::npos);
    EXPECT_NE(fonts_used.output.find("LiberationSans "), std::string::npos);

    const ChartPage page(enler_dosyasi);
    // The title's font box reaches up to 0.95 of the height; the panel titles stand 10 pt
    // above their panels.
    expect_centred(page, "AYIN VE HAFTANIN ENLERİ ANALİZİ", 360, 0.95 * 1008 - 0.905 * 18, true,
                   18);
    expect_centred(page, "EN ÇOK OKUYANLAR", top_left.centre(), top_left.y1 + 10, true, 11);
    expect_centred(page, "EN POPÜLER KİTAPLAR", top_right.centre(), top_right.y1 + 10, true, 11);
    expect_centred(page, "AYLIK OKUMA TRENDİ", bottom_left.centre(), bottom_left.y1 + 10, true, 11);
    expect_centred(page, "BAŞARI DURUMU(Ortalamayı Geçenler)", bottom_right.centre(),
                   bottom_right.y1 + 10, true, 11);
    // Value axis labels of every panel in 8 pt.
    for (const Phrase& p : page.find_all("1.0")) EXPECT_NEAR(p.size, 8, 0.2);
    EXPECT_EQ(page.find_all("1.0").size(), 4u);
    std::vector<Phrase> legend = page.find_all("Ort: 2.3");
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_NEAR(legend[0].size, 7, 0.2);
    EXPECT_GT(legend[0].left, bottom_right.x0);
    EXPECT_LT(legend[0].right, bottom_right.x1);
    // The page is cropped to the drawing plus 0.1 inch and keeps the figure's background.
    EXPECT_NEAR(page.top(), 0.95 * 1008 + 7.2, 0.5);
    EXPECT_TRUE(is(page.at(page.left() + 2, page.bottom() + 2), "#F9F9F9"));

    struct BarPanel {
        Box box;
        double degrees;
        std::vector<std::string> labels;
        const char* colour;
        double width;
    };
    const std::vector<std::string> students{"AliYılmaz", "ÇağlaŞen", "Ömer"};
    for (const BarPanel& p : {
             BarPanel{top_left, 30, students, "#4682B4", 0.6},
             BarPanel{top_right,
                      45,
                      {"KüçükPrens", "ŞekerPortakalı", "PalSokağıÇocukları"},
                      "#F8BBD0",
                      0.6},
             BarPanel{bottom_right, 30, students, "#A5D6A7", 0.8},
         }) {
        SCOPED_TRACE(p.colour);
        const std::vector<TurnedLabel> labels = labels_below(page, p.box, p.degrees);
        EXPECT_EQ(texts(labels), p.labels);
        expect_evenly_spaced(labels, p.box);
        // One bar on each label, `width` of the spacing wide, in the panel's colour.
        const std::vector<ColourRun> bars = colour_runs(page, p.box, p.box.y0 + 3, p.colour);
        ASSERT_EQ(bars.size(), labels.size());
        const double spacing = bars[1].centre - bars[0].centre;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].centre, labels[i].centre(), 3.5) << labels[i].text;
            EXPECT_NEAR(bars[i].width / spacing, p.width, 0.01);
        }
        // The panel's frame lines are light grey.
        EXPECT_TRUE(is(page.at(p.box.x1 - 0.2, p.box.middle()), "#DDDDDD", 12));
    }

    const std::vector<TurnedLabel> months = labels_below(page, bottom_left, 45);
    EXPECT_EQ(texts(months), (std::vector<std::string>{"Ocak", "Mart", "Eylül"}));
    expect_evenly_spaced(months, bottom_left);
    // Low in the panel, between the points, only the filled area lies.
    EXPECT_TRUE(is_over_white(page.at(bottom_left.centre(), bottom_left.y0 + 3), "#C8E6C9", 0.3));

    // The dashed red average line: found on the left edge of its panel, then followed across.
    double line_y = -1;
    for (double y = bottom_right.y0 + 1; y < bottom_right.y1 && line_y < 0; y += 0.5) {
        if (is(page.at(bottom_right.x0 + 3, y), "#FF0000", 40)) line_y = y;
    }
    ASSERT_GT(line_y, 0) << "no red line";
    int red = 0, other = 0;
    double first_red = 1e9, last_red = 0;
    for (double x = bottom_right.x0 + 1; x < bottom_right.x1 - 1; x += 0.5) {
        if (is(page.at(x, line_y), "#FF0000", 40)) {
            ++red;
            first_red = std::min(first_red, x);
            last_red = x;
        } else {
            ++other;
        }
    }
    // Across the whole panel, dashes of 3.7 with gaps of 1.6.
    EXPECT_LT(first_red, bottom_right.x0 + 3);
    EXPECT_GT(last_red, bottom_right.x1 - 5);
    EXPECT_NEAR(static_cast<double>(red) / (red + other), 3.7 / 5.3, 0.1);
    // It stands at 7/3 on the value axis, read from its tick labels at 2.0 and 2.5.
    auto tick_y = [&](const std::string& label) {
        for (const Phrase& p : page.find_all(label)) {
            if (p.right < bottom_right.x0 && p.baseline < bottom_right.y1)
                return p.baseline + 0.3 * 8;
        }
        return -1.0;
    };
    const double y2 = tick_y("2.0"), y25 = tick_y("2.5");
    EXPECT_NEAR(line_y, y2 + (y25 - y2) * (7.0 / 3 - 2) / 0.5, 1.5);
}

TEST_F(HighlightCharts, SingleChartShowsTheMonthsOnADashedGrid) {
    write_class_workbook(records({{3, "Ali", "02.01.2026"},
                                  {1, "Can", "05.03.2025"},
                                  {2, "Ece", "06.03.2026"},
                                  {1, "Ali", "30.09.2025"}}),
                         {});
    EXPECT_EQ(run_step(), "");
    CommandResult check = run_command(std::string("qpdf --check ") + surec_dosyasi);
    EXPECT_EQ(check.status, 0) << check.output;
    const ChartPage page(surec_dosyasi);
    expect_centred(page, "KİTAP OKUMA SÜRECİ VE GENEL GELİŞİM", single.centre(), single.y1 + 6,
                   true, 14);
    const std::vector<TurnedLabel> months = labels_below(page, single, 45);
    EXPECT_EQ(texts(months), (std::vector<std::string>{"Ocak", "Mart", "Eylül"}));
    expect_evenly_spaced(months, single);
    EXPECT_TRUE(is_over_white(page.at(single.centre() + 20, single.y0 + 3), "#C8E6C9", 0.3));

    // A horizontal grid line, high up where no data lies: grey at 0.6 over white, dashed.
    double grid_y = -1;
    for (double y = single.y1 - 2; y > single.middle() && grid_y < 0; y -= 0.5) {
        if (is_over_white(page.at(single.x1 - 30, y), "#B0B0B0", 0.6)) grid_y = y;
    }
    ASSERT_GT(grid_y, 0) << "no grid line";
    int grey = 0, white = 0;
    for (double x = single.centre(); x < single.x1 - 2; x += 0.5) {
        const Pixel p = page.at(x, grid_y);
        if (is_over_white(p, "#B0B0B0", 0.6)) ++grey;
        if (is(p, "#FFFFFF")) ++white;
    }
    EXPECT_GT(grey, 100);
    EXPECT_GT(white, 50);
}

struct EdgeCase {
    const char* name;
    std::vector<Record> recs;
    std::vector<std::string> students;  // below the two student panels, blanks dropped
    std::vector<std::string> months;
    std::string legend;
};

class HighlightEdgeCases : public HighlightCharts,
                           public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(HighlightEdgeCases, LabelsAndLegend) {
    const EdgeCase& c = GetParam();
    write_class_workbook(c.recs, {});
    EXPECT_EQ(run_step(), "");
    const ChartPage enler(enler_dosyasi);
    EXPECT_EQ(texts(labels_below(enler, top_left, 30)), c.students);
    EXPECT_EQ(texts(labels_below(enler, bottom_right, 30)), c.students);
    EXPECT_EQ(texts(labels_below(enler, bottom_left, 45)), c.months);
    EXPECT_EQ(enler.find_all("Ort: " + c.legend).size(), 1u);
    const ChartPage surec(surec_dosyasi);
    EXPECT_EQ(texts(labels_below(surec, single, 45)), c.months);
    if (c.students.empty()) {  // empty panels: nothing drawn inside
        EXPECT_TRUE(is(enler.at(top_left.centre(), top_left.y0 + 3), "#FFFFFF"));
        EXPECT_TRUE(is(surec.at(single.centre(), single.y0 + 3), "#FFFFFF"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, HighlightEdgeCases,
    ::testing::Values(
        EdgeCase{"all_undated",
                 records({{2, "Ali", "31.02.2026"}, {1, "Can", ""}, {1, "Ece", "2026-03-01"}}),
                 {},
                 {},
                 "nan"},
        EdgeCase{"march_of_two_years",
                 records({{1, "Ali", "01.03.2025"}, {1, "Can", "31.03.2026"}}),
                 {"Ali", "Can"},
                 {"Mart"},
                 "1.0"},
        EdgeCase{"nine_over_four",
                 records({{3, "A", "01.04.2026"},
                          {2, "B", "01.05.2026"},
                          {2, "C", "01.05.2026"},
                          {2, "D", "01.05.2026"}}),
                 {"A", "B", "C", "D"},
                 {"Nisan", "Mayıs"},
                 "2.2"},
        EdgeCase{"seven_students",
                 records({{7, "S1", "01.10.2025"},
                          {6, "S2", "01.11.2025"},
                          {5, "S3", "01.12.2025"},
                          {4, "S4", "01.02.2026"},
                          {3, "S5", "01.06.2026"},
                          {2, "S6", "01.07.2026"},
                          {1, "S7", "01.08.2026"}}),
                 {"S1", "S2", "S3", "S4", "S5"},
                 {"Şubat", "Haziran", "Temmuz", "Ağustos", "Ekim", "Kasım", "Aralık"},
                 "4.0"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orvelin::reports::testing
