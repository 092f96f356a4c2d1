// The class ranking report and the card batch.

#include "reports/ranking_report.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "common/file_io.h"
#include "reports/card_pages.h"
#include "reports/document_date.h"
#include "reports/fitted_text.h"
#include "reports/pdf/canvas.h"
#include "reports/pdf/report_fonts.h"
#include "store/card_file_name.h"
#include "store/cell.h"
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
constexpr double ad_taban_boyutu = 7;  // a long name shrinks to this size, then is cut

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

// Adds `ad` to `adlar` unless it is there already.
void bir_kez_ekle(std::vector<std::string>& adlar, const std::string& ad) {
    if (std::find(adlar.begin(), adlar.end(), ad) == adlar.end()) adlar.push_back(ad);
}

// Writes the ranking; the names of students whose name has a character no font carries go to
// `cizilemeyenler`.
void siralama_raporunu_yaz(const store::Tally& sayim, const store::DateTime& simdi,
                           const std::string& kayit_yolu_genel, const pdf::FontSet& fonts,
                           std::vector<std::string>& cizilemeyenler) {
    Canvas c(
        {"Sistem Genel Okuma Raporu", pdf::belge_yazari, pdf::belge_olusturan, pdf_date_of(simdi)},
        fonts);
    c.set_fallback_font(pdf::font_fallback);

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
        // The name stays inside its column, 10 pt in from either side.
        const std::string ogrenci_adi = store::text_form(satir.value);
        const FittedText ad = fit_to_width(c, pdf::font_regular, 10, ad_taban_boyutu,
                                           sutun1_genislik - 20, "", ogrenci_adi);
        const std::size_t eksik = c.missing_characters();
        c.text_left(70, y + 7, ad.text);
        if (c.missing_characters() != eksik) bir_kez_ekle(cizilemeyenler, ogrenci_adi);
        c.set_font(pdf::font_regular, 10);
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

void analizi_baslat_pdf(Window& w, const pdf::ReportFonts& fonts) {
    RunTables tables;
    analizi_baslat_pdf(w, tables, fonts);
}

void analizi_baslat_pdf(Window& w, RunTables& tables, const pdf::ReportFonts& fonts) {
    if (!fonts.failure.empty()) console_line("Font hatası: " + fonts.failure);

    // Not guarded: a card folder that cannot be made ends the run early.
    std::filesystem::create_directories(store::karne_klasoru);

    // A thousand cards go into one folder: its stale temporaries are looked for once.
    const OneSweepPerFolder one_sweep;
    try {
        const store::SheetTable& veriler = tables.veriler();
        const store::SheetTable& liste = tables.ogrenci_listesi();

        const store::Tally sayim = store::tally(veriler, 1);
        const store::DateTime simdi = now();
        const std::string kayit_yolu_genel = std::string(store::ranking_report_prefix) +
                                             store::format_date_time(simdi, "%d_%m_%Y_%H%M") +
                                             ".pdf";
        std::vector<std::string> cizilemeyenler;
        siralama_raporunu_yaz(sayim, simdi, kayit_yolu_genel, fonts.set, cizilemeyenler);

        // A card for every listed student; a blank row (values only where no column is
        // named) is no student.
        std::vector<std::string> ogrenciler;
        if (!liste.empty()) {
            const std::size_t ad_sutunu = liste.column_index(std::size_t{0});
            for (std::size_t i = 0; i < liste.size(); ++i)
                if (!liste.is_blank(i))
                    ogrenciler.push_back(store::text_form(liste.cell(i, ad_sutunu)));
        }
        // veriler is read once for the whole batch; every card takes its figures from the
        // class figures. They are worked out only when there is a card to write, so a
        // veriler without the date column fails at the first card, after the ranking.
        if (!ogrenciler.empty()) {
            const SinifVerileri sinif = sinif_verilerini_hesapla(veriler);
            const std::string hedef_text = w.hedef_text();
            // Names that differ only in case get cards of their own (store/card_file_name.h).
            const std::vector<int> numbers = store::card_numbers(ogrenciler);
            for (std::size_t i = 0; i < ogrenciler.size(); ++i) {
                const std::string& ogrenci_adi = ogrenciler[i];
                if (karne_olustur(sinif, ogrenci_adi,
                                  store::karne_dosya_yolu(ogrenci_adi, numbers[i]), hedef_text,
                                  fonts.set) != 0)
                    bir_kez_ekle(cizilemeyenler, ogrenci_adi);
            }
        }
        // Such a character prints as an empty box; the teacher hears of it once per student.
        for (const std::string& ad : cizilemeyenler) {
            console_line("Yazı tiplerinde olmayan karakter boş kutu olarak basıldı: " + ad);
        }

        w.show_info("Başarılı", "Genel rapor ve profesyonel karneler oluşturuldu!");
    } catch (const std::exception& e) {
        w.show_error("Hata", std::string("Analiz hatası: ") + e.what());
    }
}

}  // namespace orvelin::reports
