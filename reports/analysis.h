#pragma once
// The analysis run and its report steps.

#include <cstddef>
#include <string>

#include "common/settings.h"
#include "common/window.h"
#include "reports/pdf/report_fonts.h"

namespace orvelin::reports {

// Both analysis buttons: the data check (its box, when it finds something, may end the command
// with nothing written), then totals, charts, ranking + cards, audit; progress 0/35/70/100;
// the closing box; then the window is closed.
void analiz_merkezi_komuta(Window& w, const Settings& settings);

// Rewrites ogrenci_toplam; failures print "Excel Hatası: " + text on the console.
void analiz_ve_besleme_motoru(const std::string& sheet_password);

// Ciktilar/enler.pdf and Ciktilar/surec_ve_gelisim.pdf from the dated records, drawn with
// `fonts`; failures print "Grafik hatası: " + text on the console. Only a failure to create
// Ciktilar passes to the caller.
void yeni_pdf_analiz_raporu(const pdf::ReportFonts& fonts);

// The class ranking PDF and a card for every listed student, drawn with `fonts` (a font that
// failed to load is reported on the console first). A student whose name has a character no
// font carries gets one console line. Only a failure to create the card folder passes to the
// caller.
void analizi_baslat_pdf(Window& w, const pdf::ReportFonts& fonts);

// One student's two-page card written to `dosya_yolu`; failures pass to the caller. Returns
// how many characters of the card no font could show.
std::size_t bireysel_karne_olustur(const std::string& ogrenci_adi, const std::string& dosya_yolu,
                                   const std::string& hedef_text, const pdf::FontSet& fonts);

}  // namespace orvelin::reports
