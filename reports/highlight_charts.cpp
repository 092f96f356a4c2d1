// The highlight charts of the analysis run: Ciktilar/enler.pdf and
// Ciktilar/surec_ve_gelisim.pdf.

#include "reports/highlight_charts.h"

#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "common/clock.h"
#include "common/console.h"
#include "reports/chart/figure.h"
#include "reports/document_date.h"
#include "reports/pdf/report_fonts.h"
#include "store/paths.h"
#include "store/statistics.h"
#include "store/workbook.h"

namespace orvelin::reports {
namespace {

const chart::Rgb arka_plan = chart::hex("#F9F9F9");
const chart::Rgb koyu_yesil = chart::hex("#1B5E20");
const chart::Rgb cizgi_yesil = chart::hex("#2E7D32");
const chart::Rgb dolgu_yesil = chart::hex("#C8E6C9");

pdf::DocumentInfo belge_bilgisi(const std::string& baslik, const store::DateTime& simdi) {
    return {baslik, pdf::belge_yazari, pdf::belge_olusturan, pdf_date_of(simdi)};
}

// The monthly series as a line with round markers over its area filled down to zero.
void aylik_cizgi(chart::Axes& ax, const NamedCounts& aylik, double marker) {
    ax.fill_to_zero(aylik.labels, aylik.counts, dolgu_yesil, 0.3);
    ax.line(aylik.labels, aylik.counts, {.colour = cizgi_yesil, .width = 3, .marker = marker});
    ax.set_x_label_rotation(45);
}

}  // namespace

void estetik_eksen(chart::Axes& ax, const std::string& title) {
    ax.set_title(title, {.size = 11, .bold = true, .colour = chart::hex("#333333"), .pad = 10});
    ax.set_background(chart::Rgb{1, 1, 1});
    ax.set_frame_colour(chart::hex("#DDDDDD"));
    ax.set_tick_label_size(8);
}

void enler_pdf_yaz(const HighlightFigures& f, const pdf::FontSet& fonts,
                   const store::DateTime& simdi, const std::string& yol) {
    const std::string baslik = "AYIN VE HAFTANIN ENLERİ ANALİZİ";
    chart::Figure fig(10, 14, arka_plan, fonts);
    const std::vector<chart::Axes*> axs = fig.subplots(
        2, 2,
        {.left = 0.1, .right = 0.9, .bottom = 0.08, .top = 0.88, .wspace = 0.3, .hspace = 0.35});
    fig.suptitle(baslik, {.size = 18, .bold = true, .colour = koyu_yesil}, 0.95);

    chart::Axes& okuyanlar = *axs[0];
    okuyanlar.bars(f.ogr_counts.labels, f.ogr_counts.counts, chart::hex("#4682B4"), 0.6);
    estetik_eksen(okuyanlar, "EN ÇOK OKUYANLAR");
    okuyanlar.set_x_label_rotation(30);

    chart::Axes& kitaplar = *axs[1];
    kitaplar.bars(f.k_counts.labels, f.k_counts.counts, chart::hex("#F8BBD0"), 0.6);
    estetik_eksen(kitaplar, "EN POPÜLER KİTAPLAR");
    kitaplar.set_x_label_rotation(45);

    chart::Axes& trend = *axs[2];
    aylik_cizgi(trend, f.aylik_sayim, 8);
    estetik_eksen(trend, "AYLIK OKUMA TRENDİ");

    chart::Axes& basari = *axs[3];
    basari.bars(f.ogr_counts.labels, f.ogr_counts.counts, chart::hex("#A5D6A7"), 0.8);
    // Without any student the average is undefined: the legend still names it, and no line
    // is drawn.
    const double ort = f.sinif_ort.value_or(std::numeric_limits<double>::quiet_NaN());
    basari.hline(ort, {.colour = chart::Rgb{1, 0, 0}, .width = 1, .dashed = true},
                 "Ort: " + store::one_decimal(f.sinif_ort));
    basari.legend(7);
    estetik_eksen(basari, "BAŞARI DURUMU(Ortalamayı Geçenler)");
    basari.set_x_label_rotation(30);

    fig.save(yol, belge_bilgisi(baslik, simdi));
}

void surec_pdf_yaz(const HighlightFigures& f, const pdf::FontSet& fonts,
                   const store::DateTime& simdi, const std::string& yol) {
    const std::string baslik = "KİTAP OKUMA SÜRECİ VE GENEL GELİŞİM";
    chart::Figure fig(10, 6, arka_plan, fonts);
    chart::Axes& ax = *fig.subplots(1, 1).front();
    ax.set_background(chart::Rgb{1, 1, 1});
    aylik_cizgi(ax, f.aylik_sayim, 10);
    ax.set_title(baslik, {.size = 14, .bold = true, .colour = koyu_yesil});
    ax.grid(true, 0.6);
    fig.save(yol, belge_bilgisi(baslik, simdi));
}

void yeni_pdf_analiz_raporu(const pdf::ReportFonts& fonts) {
    RunTables tables;
    yeni_pdf_analiz_raporu(tables, fonts);
}

void yeni_pdf_analiz_raporu(RunTables& tables, const pdf::ReportFonts& fonts) {
    // Not guarded: an output folder that cannot be made ends the run early.
    std::filesystem::create_directories(store::ciktilar_dir);
    try {
        // Figures live only inside this step, so nothing is left over from an earlier one.
        const store::SheetTable& veriler = tables.veriler();
        if (veriler.empty() || veriler.columns.empty()) return;  // earlier files stay

        const HighlightFigures f = highlight_figures(veriler);
        const store::DateTime simdi = now();
        // The charts draw with both faces, so any font that failed to load stops them; its
        // own failure says more than the first text that would miss it.
        if (!fonts.failure.empty()) throw std::runtime_error(fonts.failure);
        enler_pdf_yaz(f, fonts.set, simdi, enler_dosyasi);
        surec_pdf_yaz(f, fonts.set, simdi, surec_dosyasi);
    } catch (const std::exception& e) {
        console_line(std::string("Grafik hatası: ") + e.what());
    }
}

}  // namespace orvelin::reports
