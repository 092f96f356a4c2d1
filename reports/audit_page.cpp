// The one page of the audit report: four panels under one title.

#include <string>
#include <vector>

#include "reports/audit_report.h"
#include "reports/chart/colour.h"
#include "reports/chart/figure.h"
#include "reports/document_date.h"
#include "reports/pdf/report_fonts.h"

namespace orvelin::reports {
namespace {

constexpr double sayfa_genisligi = 720;  // 10 x 14 inches, portrait
constexpr double sayfa_yuksekligi = 1008;
constexpr chart::Rgb arka_plan{0xF9 / 255.0, 0xF9 / 255.0, 0xF9 / 255.0};  // #F9F9F9

struct Bars {
    std::vector<std::string> names;
    std::vector<double> heights;
};

Bars bars_of(const store::Tally& t) {
    Bars b;
    for (const store::TallyEntry& e : t) {
        b.names.push_back(store::text_form(e.value));
        b.heights.push_back(e.count);
    }
    return b;
}

// A bar panel of counts with the report's look: the names turned 45 degrees under the bars;
// no bars at all when there is nothing to count.
void bar_paneli(chart::Axes& ax, const std::string& baslik, const store::Tally& sayim,
                chart::Rgb renk) {
    estetik(ax, baslik);
    if (!sayim.empty()) {
        const Bars b = bars_of(sayim);
        ax.bars(b.names, b.heights, renk, 0.8);
    }
    ax.set_x_label_rotation(45);
}

void hedef_paneli(chart::Axes& ax, const AuditSummary& ozet) {
    // Nothing done and nothing left (a target of 0 or less, no dated record): both wedges
    // would be empty and their labels would sit on top of each other, so the circle is left
    // out and only the title stands.
    if (ozet.tamamlanan > 0 || ozet.kalan_degeri > 0) {
        ax.pie({{static_cast<double>(ozet.tamamlanan),
                 "Tamamlanan (" + std::to_string(ozet.tamamlanan) + ")", chart::hex("#2E7D32")},
                {ozet.kalan_degeri, "Kalan (" + ozet.kalan + ")", chart::hex("#FF8A80")}});
    } else {
        ax.pie({});
    }
    ax.set_title("HEDEF DURUMU: " + ozet.genel_hedef.text,
                 {.size = 12, .bold = true, .colour = {0, 0, 0}});
}

void kritik_panel(chart::Axes& ax, const AuditSummary& ozet) {
    estetik(ax, "KRİTİK DURUM ANALİZİ");
    const Bars b = bars_of(ozet.ortalama_alti);
    if (!b.names.empty()) {
        ax.set_ylim(0, 1.4 * *ozet.sinif_ort);
        ax.bars(b.names, b.heights, chart::hex("#E57373"), 0.4);
    }
    // 0.4 free on either side of the bars.
    ax.set_xlim(-0.6, static_cast<double>(b.names.size()) - 0.4);
    if (ozet.sinif_ort) {
        ax.hline(*ozet.sinif_ort,
                 {.colour = chart::hex("#FF0000"), .width = 1.8, .dashed = true, .opacity = 0.9},
                 {}, false);
    }
    ax.text_box(0.95, 0.95, "Sınıf Ort.: " + store::one_decimal(ozet.sinif_ort),
                {.size = 8,
                 .text_colour = {0, 0, 0},
                 .fill = {1, 1, 1},
                 .edge = chart::hex("#FF0000"),
                 .opacity = 0.8,
                 .h = pdf::HAlign::right,
                 .v = pdf::VAlign::top});
    ax.set_x_label_rotation(45);
}

}  // namespace

void estetik(chart::Axes& panel, const std::string& baslik) {
    panel.set_title(baslik, {.size = 10, .bold = true, .colour = chart::hex("#333333")});
    panel.set_background(chart::hex("#FFFFFF"));
    panel.set_tick_label_size(8);
}

void denetim_sayfasini_yaz(const store::Tally& gelisenler, const AuditSummary& ozet,
                           const pdf::FontSet& fonts, const store::DateTime& simdi,
                           const std::string& path) {
    chart::Figure fig(sayfa_genisligi / 72, sayfa_yuksekligi / 72, arka_plan, fonts);
    // 10% free on every side; the gaps are 0.3 of a panel's width and 0.4 of its height.
    const std::vector<chart::Axes*> p = fig.subplots(
        2, 2, {.left = 0.1, .right = 0.9, .bottom = 0.1, .top = 0.9, .wspace = 0.3, .hspace = 0.4});
    bar_paneli(*p[0], "EN İYİ GELİŞİM (SON 2 AY FARK)", gelisenler, chart::hex("#4CAF50"));
    hedef_paneli(*p[1], ozet);
    bar_paneli(*p[2], "EN AZ OKUNAN 5 KİTAP", ozet.en_az_okunanlar, chart::hex("#FFB74D"));
    kritik_panel(*p[3], ozet);
    fig.suptitle("ÖĞRENCİ VE KİTAP DENETİM ANALİZİ",
                 {.size = 18, .bold = true, .colour = chart::hex("#1B5E20")}, 0.98);
    // This report is a whole 10 x 14 inch page, not a page cropped to its drawing.
    fig.save(path,
             {"Öğrenci ve Kitap Denetim Analizi", pdf::belge_yazari, pdf::belge_olusturan,
              pdf_date_of(simdi)},
             chart::Figure::Page::whole);
}

}  // namespace orvelin::reports
