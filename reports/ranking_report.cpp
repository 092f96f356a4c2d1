// The class ranking report and the card batch.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "reports/analysis.h"
#include "reports/card_figures.h"
#include "reports/card_file_name.h"
#include "reports/pdf/canvas.h"
#include "reports/pdf/report_fonts.h"
#include "store/cell.h"
#include "store/clock.h"
#include "store/paths.h"
#include "store/statistics.h"
#include "store/workbook.h"

namespace orvelin::reports {
namespace {

using pdf::Canvas;
using pdf::Rgb;

constexpr double W = Canvas::width;
constexpr double H = Canvas::height;

constexpr double tablo_x = 60;
constexpr double hucre_yukseklik = 25;
constexpr double sutun1_genislik = 250;
constexpr double sutun2_genislik = 150;
constexpr double tablo_genislik = sutun1_genislik + sutun2_genislik;

Rgb sira_rengi(int sira) {
    switch (sira) {
        case 1:
            return {0.85, 1, 0.85};  // light green
        case 2:
            return {0.85, 0.9, 1};  // light blue
        case 3:
            return {1, 0.9, 0.85};  // light peach
        default:
            return {0.96, 0.96, 0.96};  // light grey
    }
}

void siralama_raporunu_yaz(const store::Tally& sayim, const store::DateTime& simdi,
                           const std::string& kayit_yolu_genel) {
    Canvas c({"Sistem Genel Okuma Raporu", pdf::belge_yazari, pdf::belge_olusturan, simdi});

    c.set_font(pdf::font_regular, 9);
    c.set_fill({0, 0, 0});
    c.text_right(W - 50, H - 40,
                 "Rapor Tarihi: " + store::format_date_time(simdi, "%d.%m.%Y %H:%M"));

    c.set_font(pdf::font_bold, 18);
    c.set_fill({0, 0.4, 0});
    c.text_left(50, H - 80, "SİSTEM GENEL OKUMA RAPORU");

    c.set_stroke({0, 0, 0});
    c.set_line_width(1);
    c.line(50, H - 85, W - 50, H - 85);

    c.set_fill({0, 0.4, 0});
    c.rect(tablo_x, H - 120, tablo_genislik, hucre_yukseklik, true, true);
    c.set_fill({1, 1, 1});
    c.set_font(pdf::font_bold, 11);
    c.text_left(70, H - 113, "Öğrenci Adı Soyadı");
    c.text_left(320, H - 113, "Okunan Kitap Sayısı");

    double y = H - 145;
    for (const store::TallyEntry& satir : sayim) {
        if (y < 80) {
            c.show_page();
            y = H - 80;
        }
        c.set_fill(sira_rengi(store::dense_rank(sayim, satir.count)));
        c.set_stroke({0.8, 0.8, 0.8});
        c.set_line_width(1);
        c.rect(tablo_x, y, tablo_genislik, hucre_yukseklik, true, true);
        c.set_fill({0, 0, 0});
        c.set_font(pdf::font_regular, 10);
        c.text_left(70, y + 7, store::text_form(satir.value));
        c.text_centred(tablo_x + sutun1_genislik + sutun2_genislik / 2, y + 7,
                       std::to_string(satir.count) + " Kitap");
        y -= hucre_yukseklik;
    }

    c.set_font(pdf::font_regular, 8);
    c.set_fill({0.5, 0.5, 0.5});
    c.text_centred(W / 2, 30, pdf::telif_satiri);

    c.save(kayit_yolu_genel);
}

}  // namespace

void analizi_baslat_pdf(Window& w) {
    try {
        pdf::register_report_fonts();
    } catch (const std::exception& e) {
        console_line(std::string("Font hatası: ") + e.what());
    }

    // Not guarded: a card folder that cannot be made ends the run early.
    std::filesystem::create_directories(store::karne_klasoru);

    try {
        const store::SheetTable veriler = store::read_sheet_table(store::file_path, "veriler");
        const store::SheetTable liste =
            store::read_sheet_table(store::file_path, "ogrenci_listesi");

        const store::Tally sayim = store::tally(veriler, 1);
        const store::DateTime simdi = store::now();
        const std::string kayit_yolu_genel = std::string(store::ciktilar_dir) + "/Genel_Analiz_" +
                                             store::format_date_time(simdi, "%d_%m_%Y_%H%M") +
                                             ".pdf";
        siralama_raporunu_yaz(sayim, simdi, kayit_yolu_genel);

        if (!liste.empty()) {
            // veriler as read above serves every card; made at the first card, which fails
            // there when veriler lacks a column a card needs.
            std::optional<CardBatch> sinif;
            for (const store::Cell& hucre : liste.column_at(0)) {
                const std::string ogrenci_adi = store::text_form(hucre);
                if (!sinif) sinif.emplace(veriler);
                bireysel_karne_olustur(ogrenci_adi, karne_dosya_yolu(ogrenci_adi), w.hedef_text(),
                                       &*sinif);
            }
        }

        w.show_info("Başarılı", "Genel rapor ve profesyonel karneler oluşturuldu!");
    } catch (const std::exception& e) {
        w.show_error("Hata", std::string("Analiz hatası: ") + e.what());
    }
}

}  // namespace orvelin::reports
