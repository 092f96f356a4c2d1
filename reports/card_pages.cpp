// The report card: page 1 (name, rank, table, bar chart, teacher's note) and page 2 (books per
// month over the last twelve months).

#include "reports/card_pages.h"

#include <exception>

#include "common/clock.h"
#include "reports/document_date.h"
#include "reports/fitted_text.h"
#include "reports/pdf/canvas.h"
#include "reports/pdf/report_fonts.h"
#include "reports/text_case.h"

namespace orvelin::reports {
namespace {

using pdf::Canvas;
using pdf::Rgb;

constexpr double W = Canvas::width;
constexpr double H = Canvas::height;

// Lower edge of the table's header band. The two 35-point rows hang beneath it, down to y_tablo -
// 70, so changing this value moves the whole table.
constexpr double y_tablo = H - 220;
// The bar chart stands on y = 350; g_h is the height that max_val maps to, so a full-scale bar
// ends at 480.
constexpr double g_x = 100, g_y = 350, g_h = 130;
constexpr double y_bant = 150;
// Plot area of the monthly chart: x from 80 to 520, y from 420 to 670. Twelve months leave eleven
// gaps of 440 / 11 = 40 points.
constexpr double gx = 80, gy = 420, gw = 440, gh = 250;
// Must stay one less than the size of izgara_etiketleri(): the grid loop runs from 0 to 5
// inclusive and indexes its six labels.
constexpr int adim_sayisi = 5;
constexpr double ad_taban_boyutu = 9;  // a long name shrinks to this size, then is cut

constexpr Rgb cerceve_yesili{0, 0.3, 0};
constexpr Rgb not_yesili{0.18, 0.49, 0.2};
constexpr Rgb siyah{0, 0, 0};
constexpr Rgb beyaz{1, 1, 1};

const char* const R = pdf::font_regular;
const char* const B = pdf::font_bold;

// Leaves its green stroke set on the canvas. Both pages then change the line width but draw the
// rule under their heading in this same green.
void sayfa_cercevesi(Canvas& c) {
    c.set_stroke(cerceve_yesili);
    c.set_line_width(4);
    c.rect(20, 20, W - 40, H - 40, false, true);
}

// The heading band spans y 150 to 175 and the box 75 to 150, so they share an edge at y_bant. The
// box and its texts use fixed coordinates and do not follow y_bant if it changes.
void ogretmen_notu(Canvas& c, const KarneVerileri& k) {
    c.set_fill(not_yesili);
    c.rect(60, y_bant, 475, 25, true, false);
    c.set_fill(beyaz);
    c.set_font(B, 10);
    c.text_centred(W / 2, y_bant + 7, "ÖĞRETMENİN ÖĞRENCİYE NOTU");
    c.set_stroke(not_yesili);
    c.set_line_width(1.5);
    c.rect(60, 75, 475, 75, false, true);
    c.set_fill(siyah);
    c.set_font(R, 10);
    c.text_left(75, 130, k.not_cumlesi());
    c.set_fill({0.7, 0, 0});
    c.set_font(B, 10);
    c.text_left(75, 105, "DEĞERLENDİRME: ");
    c.set_fill(siyah);
    c.set_font(R, 10);
    // The first comment line shares the label's baseline and starts at x = 175 to clear it;
    // further lines step down by 14, giving 105, 91, 77.
    double y = 105;
    for (const std::string& satir : k.yorum_satirlari()) {
        c.text_left(175, y, satir);
        y -= 14;
    }
}

// Font, fill, stroke and line width carry over from one drawing call to the next, so moving a
// block also changes the settings that later blocks inherit.
void birinci_sayfa(Canvas& c, const KarneVerileri& k, const store::DateTime& simdi) {
    sayfa_cercevesi(c);

    c.set_font(R, 8);
    c.set_fill(siyah);
    c.text_right(W - 50, H - 45,
                 "Oluşturulma: " + store::format_date_time(simdi, "%d.%m.%Y %H:%M"));

    c.set_font(B, 22);
    c.set_fill({0, 0.4, 0});
    c.text_centred(W / 2, H - 85, "ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ");

    c.set_line_width(1.5);
    c.line(60, H - 95, W - 60, H - 95);

    c.set_fill(siyah);
    // The name line stays within the page's content frame, under the heading's rule.
    const FittedText ad = fit_to_width(c, B, 14, ad_taban_boyutu, W - 120,
                                       "ÖĞRENCİ ADI: ", unicode_upper(k.ogrenci_adi));
    c.text_left(60, H - 135, ad.text);
    // Set again so that the rank line has 14 points however far the name above was shrunk.
    c.set_font(B, 14);
    c.set_fill({0.7, 0, 0});
    c.text_left(60, H - 160,
                "SINIF SIRALAMASI: " + std::to_string(k.sira) + " / " +
                    std::to_string(k.toplam_ogr_sayisi));

    // The small table: header band and two rows.
    c.set_fill({0, 0.35, 0});
    c.rect(60, y_tablo, 475, 35, true, false);
    c.set_fill(beyaz);
    c.set_font(B, 11);
    c.text_left(75, y_tablo + 12, "Değerlendirme Kriteri");
    c.text_centred(300, y_tablo + 12, "Öğrenci Verisi");
    c.text_centred(460, y_tablo + 12, "Sınıf Ortalaması");

    c.set_fill(siyah);
    c.set_font(R, 11);
    c.set_stroke({0.8, 0.8, 0.8});
    c.set_line_width(1.5);
    // A row's y is its lower edge, with the text baseline 13 points above it: -22 against -35
    // here, -57 against -70 in the next row.
    c.rect(60, y_tablo - 35, 475, 35, false, true);
    c.text_left(75, y_tablo - 22, "Toplam Okunan Kitap Sayısı");
    c.text_centred(300, y_tablo - 22, k.skor_metni() + " Adet");
    c.text_centred(460, y_tablo - 22, k.ortalama_tablo_metni() + " Adet");
    c.rect(60, y_tablo - 70, 475, 35, false, true);
    c.text_left(75, y_tablo - 57, "Genel Başarı Sıralaması");
    c.text_centred(300, y_tablo - 57, std::to_string(k.sira) + ". Sırada");
    c.text_centred(460, y_tablo - 57, "-");

    // The bar chart: the student, the class average and the class's best.
    c.set_font(B, 14);
    c.set_fill({0, 0, 0.5});
    c.text_centred(W / 2, g_y + g_h + 30, "OKUMA PERFORMANS ANALİZ GRAFİĞİ");
    c.set_stroke({0.4, 0.4, 0.4});
    c.set_line_width(1.5);
    c.line(g_x, g_y, g_x, g_y + g_h + 10);
    c.line(g_x, g_y, 480, g_y);

    // With nobody's records the class average and best are undefined: their bars stay flat.
    const double degerler[3] = {static_cast<double>(k.senin_skor), k.sinif_ort.value_or(0),
                                static_cast<double>(k.en_cok.value_or(0))};
    const std::string ustteki[3] = {k.skor_metni(), k.ortalama_bar_metni(), k.en_cok_metni()};
    const char* const etiketler[3] = {"Sen", "Sınıf Ort.", "En Çok"};
    const Rgb renkler[3] = {{0, 0.5, 0}, {0.5, 0.5, 0.5}, {1, 0.7, 0}};
    for (int i = 0; i < 3; ++i) {
        // max_val is the divisor, so it must not be zero. With a score of 6 and max_val 12 the bar
        // is 6 / 12 * 130 = 65 points high and its label sits at 350 + 5 + 65 = 420.
        const double yukseklik = degerler[i] / k.max_val * g_h;
        c.set_fill(renkler[i]);
        // Bars start at x = 150, 270 and 390; being 60 wide, they have their centres at 180, 300
        // and 420, where the texts go.
        c.rect(150 + 120 * i, g_y, 60, yukseklik, true, true);
        c.set_fill(siyah);
        c.set_font(B, 10);
        c.text_centred(180 + 120 * i, g_y + 5 + yukseklik, ustteki[i]);
        c.set_font(R, 10);
        c.text_centred(180 + 120 * i, g_y - 20, etiketler[i]);
    }

    if (k.not_var) {
        // A failure inside the note ends the note only; the card goes on with page 2.
        try {
            // Nothing takes back what the note drew before an exception. Colours or fonts it
            // leaves behind do no harm, since page 2 sets its own before drawing.
            ogretmen_notu(c, k);
        } catch (const std::exception&) {
        }
    }
}

void ikinci_sayfa(Canvas& c, const KarneVerileri& k) {
    sayfa_cercevesi(c);

    c.set_font(B, 18);
    c.set_fill({0, 0.4, 0});
    c.text_centred(W / 2, H - 80, "AYLIK OKUMA GELİŞİM ANALİZİ");
    c.set_line_width(1);
    c.line(100, H - 90, W - 100, H - 90);

    c.set_line_width(0.5);
    c.set_stroke({0.8, 0.8, 0.8});
    const std::array<std::string, 6> etiketler = k.izgara_etiketleri();
    for (int i = 0; i <= adim_sayisi; ++i) {
        // Grid lines lie 250 / 5 = 50 points apart, from 420 up to 670; the label baseline is 3
        // points lower so that the digits look centred on the line.
        const double y = gy + (gh / adim_sayisi) * i;
        c.set_font(R, 8);
        c.set_fill({0.3, 0.3, 0.3});
        c.text_right(gx - 10, y - 3, etiketler[static_cast<std::size_t>(i)]);
        c.line(gx, y, gx + gw, y);
    }

    // Drawn after the grid so that the black axis covers the grey line at i = 0.
    c.set_stroke(siyah);
    c.set_line_width(1.2);
    c.line(gx, gy, gx + gw, gy);
    c.line(gx, gy, gx, gy + gh);

    double px[12], py[12];
    for (std::size_t i = 0; i < 12; ++i) {
        px[i] = gx + (gw / 11) * static_cast<double>(i);
        // The cast keeps this from being an integer division, which would give 0 for any count
        // below max_ay. With 3 books and max_ay 5 the point lies at 420 + 3 / 5 * 250 = 570.
        py[i] = gy + static_cast<double>(k.aylik_veriler[i]) / k.max_ay * gh;
        c.set_font(B, 9);
        c.set_fill(siyah);
        c.text_centred(px[i], gy - 20, k.ay_adlari[i]);
    }
    c.set_stroke(not_yesili);
    c.set_line_width(2.5);
    // Eleven segments join the twelve points; the circles come in a second pass so that they lie
    // over the line ends.
    for (std::size_t i = 0; i + 1 < 12; ++i) c.line(px[i], py[i], px[i + 1], py[i + 1]);
    for (std::size_t i = 0; i < 12; ++i) {
        c.set_fill(not_yesili);
        c.circle(px[i], py[i], 3.5, true, true);
    }

    c.set_font(R, 8);
    c.set_fill({0.4, 0.4, 0.4});
    c.text_centred(W / 2, 45, pdf::hazirlayan_satiri);
    c.text_centred(W / 2, 35, std::string(pdf::telif_satiri) + " - Sayfa 2");
}

}  // namespace

// The fallback font is set before any text is drawn, and the missing characters are counted once
// both pages are done. The path is first used by save, so an exception while drawing comes before
// anything is written there.
std::size_t karne_pdf_yaz(const KarneVerileri& k, const std::string& dosya_yolu,
                          const store::DateTime& simdi, const pdf::FontSet& fonts) {
    Canvas c({"Öğrenci Kitap Okuma Başarı Karnesi - " + k.ogrenci_adi, pdf::belge_yazari,
              pdf::belge_olusturan, pdf_date_of(simdi)},
             fonts);
    c.set_fallback_font(pdf::font_fallback);
    birinci_sayfa(c, k, simdi);
    c.show_page();
    ikinci_sayfa(c, k);
    c.save(dosya_yolu);
    return c.missing_characters();
}

// The figures are computed before drawing starts, so a failure there leaves dosya_yolu untouched.
std::size_t karne_olustur(const SinifVerileri& sinif, const std::string& ogrenci_adi,
                          const std::string& dosya_yolu, const std::string& hedef_text,
                          const pdf::FontSet& fonts) {
    const KarneVerileri k = compute_card_figures(sinif, ogrenci_adi, hedef_text, now());
    return karne_pdf_yaz(k, dosya_yolu, now(), fonts);
}

// Reads veriler anew on each call, which suits a single card; for many cards karne_olustur avoids
// the repeated reading.
std::size_t bireysel_karne_olustur(const std::string& ogrenci_adi, const std::string& dosya_yolu,
                                   const std::string& hedef_text, const pdf::FontSet& fonts) {
    // The card says nothing of fonts that failed to load: a missing one fails at its first use.
    const KarneVerileri k = karne_verilerini_hesapla(ogrenci_adi, hedef_text);
    return karne_pdf_yaz(k, dosya_yolu, now(), fonts);
}

}  // namespace orvelin::reports
