/*
 * Builds complete chart pages from fixed Turkish sample data and saves each to the given path.
 * Each function makes a figure, asks it for its grid of panels, fills them through the returned
 * pointers and saves last, so the panels are used only while their figure is alive. The fonts come
 * from the caller. The chart tests measure positions and colours on some of these pages, so
 * layouts, colours and label texts here must change together with the numbers expected there.
 */
#include "reports/chart/tests/sample_figures.h"

namespace orvelin::reports::testing {

using chart::hex;

namespace {

// The look shared by the four-panel page. It sets only styling, so it can be applied before a
// panel has data.
void panel_look(chart::Axes& a, const std::string& title) {
    a.set_title(title, {.size = 11, .bold = true, .colour = hex("#333333"), .pad = 10});
    a.set_background(hex("#FFFFFF"));
    a.set_frame_colour(hex("#DDDDDD"));
    a.set_tick_label_size(8);
}

const std::vector<std::string> months{"Ocak", "Mart", "Eylül"};
// One count for each entry of months, in the same order; both lists are passed together to the
// fill and to the line.
const std::vector<double> month_counts{4, 2, 7};

}  // namespace

void draw_four_panels(const pdf::FontSet& fonts, const std::string& path) {
    chart::Figure fig(10, 14, hex("#F9F9F9"), fonts);
    auto p = fig.subplots(
        2, 2,
        {.left = 0.1, .right = 0.9, .bottom = 0.08, .top = 0.88, .wspace = 0.3, .hspace = 0.35});
    fig.suptitle("AYIN VE HAFTANIN ENLERİ ANALİZİ",
                 {.size = 18, .bold = true, .colour = hex("#1B5E20")}, 0.95);
    const std::vector<std::string> students{"Ayşe Yılmaz", "Çağrı Öztürk", "İpek Şahin"};
    const std::vector<double> counts{4, 2, 1};
    panel_look(*p[0], "EN ÇOK OKUYANLAR");
    p[0]->bars(students, counts, hex("#4682B4"), 0.6);
    p[0]->set_x_label_rotation(30);
    panel_look(*p[1], "EN POPÜLER KİTAPLAR");
    p[1]->bars({"Küçük Prens", "Şeker Portakalı"}, {3, 2}, hex("#F8BBD0"), 0.6);
    p[1]->set_x_label_rotation(45);
    panel_look(*p[2], "AYLIK OKUMA TRENDİ");
    p[2]->fill_to_zero(months, month_counts, hex("#C8E6C9"), 0.3);
    p[2]->line(months, month_counts, {.colour = hex("#2E7D32"), .width = 3, .marker = 8});
    p[2]->set_x_label_rotation(45);
    panel_look(*p[3], "BAŞARI DURUMU(Ortalamayı Geçenler)");
    p[3]->bars(students, counts, hex("#A5D6A7"), 0.8);
    // The mean of the counts above, (4 + 2 + 1) / 3 = 2.33, which the label gives as 2.3. The
    // label is fixed text, so new counts need a new label.
    p[3]->hline(7.0 / 3, {.colour = hex("#FF0000"), .width = 1, .dashed = true}, "Ort: 2.3");
    p[3]->legend(7);
    p[3]->set_x_label_rotation(30);
    fig.save(path);
}

void draw_line_chart(const pdf::FontSet& fonts, const std::string& path) {
    chart::Figure fig(10, 6, hex("#F9F9F9"), fonts);
    chart::Axes& a = *fig.subplots(1, 1)[0];
    a.fill_to_zero(months, month_counts, hex("#C8E6C9"), 0.3);
    a.line(months, month_counts, {.colour = hex("#2E7D32"), .width = 3, .marker = 10});
    a.set_x_label_rotation(45);
    a.set_title("KİTAP OKUMA SÜRECİ VE GENEL GELİŞİM",
                {.size = 14, .bold = true, .colour = hex("#1B5E20")});
    a.grid(true, 0.6);
    fig.save(path);
}

void draw_audit_page(const pdf::FontSet& fonts, const std::string& path, double done,
                     double target) {
    chart::Figure fig(10, 14, hex("#F9F9F9"), fonts);
    // The pie tests derive their centre and radius from this grid: p[1] spans 397.57..648 by
    // 571.2..907.2 points, so changing the grid or the page size moves every sample they take.
    auto p = fig.subplots(
        2, 2, {.left = 0.1, .right = 0.9, .bottom = 0.1, .top = 0.9, .wspace = 0.3, .hspace = 0.4});
    fig.suptitle("ÖĞRENCİ VE KİTAP DENETİM ANALİZİ",
                 {.size = 18, .bold = true, .colour = hex("#1B5E20")}, 0.98);
    auto look = [](chart::Axes& a, const std::string& title) {
        a.set_title(title, {.size = 10, .bold = true, .colour = hex("#333333")});
        a.set_tick_label_size(8);
    };
    look(*p[0], "EN İYİ GELİŞİM (SON 2 AY FARK)");
    p[0]->bars({"Ali", "Zeynep"}, {3, 1}, hex("#4CAF50"), 0.8);
    p[0]->set_x_label_rotation(45);
    // Held at 0 when the target is passed: 9 of 8 leaves 0, not -1, so the pie gets an empty wedge
    // and the label says 0.
    const double left = std::max(target - done, 0.0);
    p[1]->pie(
        {{done, "Tamamlanan (" + std::to_string(static_cast<int>(done)) + ")", hex("#2E7D32")},
         {left, "Kalan (" + std::to_string(static_cast<int>(left)) + ")", hex("#FF8A80")}});
    p[1]->set_title("HEDEF DURUMU: " + std::to_string(static_cast<int>(target)),
                    {.size = 12, .bold = true});
    look(*p[2], "EN AZ OKUNAN 5 KİTAP");
    p[2]->bars({"Şiirler", "Masallar"}, {1, 2}, hex("#FFB74D"), 0.8);
    p[2]->set_x_label_rotation(45);
    look(*p[3], "KRİTİK DURUM ANALİZİ");
    const double average = 2.25;
    p[3]->bars({"Ömer", "Işıl"}, {2, 1}, hex("#E57373"), 0.4);
    // Gives the axis 0..3.15, with the average at 2.25 / 3.15, about 71% of the height, and both
    // bars below it.
    p[3]->set_ylim(0, 1.4 * average);
    // Gives -0.6..1.6. The bars, 0.4 wide at 0 and 1, cover -0.2..1.2, so 0.4 stays free on each
    // side.
    p[3]->set_xlim(-0.6, 2 - 0.4);
    p[3]->hline(average, {.colour = hex("#FF0000"), .width = 1.8, .dashed = true, .opacity = 0.9},
                {}, false);
    p[3]->text_box(0.95, 0.95, "Sınıf Ort.: 2.2",
                   {.size = 8,
                    .fill = hex("#FFFFFF"),
                    .edge = hex("#FF0000"),
                    .opacity = 0.8,
                    .h = pdf::HAlign::right,
                    .v = pdf::VAlign::top});
    p[3]->set_x_label_rotation(45);
    fig.save(path);
}

}  // namespace orvelin::reports::testing
