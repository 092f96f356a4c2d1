#pragma once
// The analysis run and its report steps.

#include <string>

#include "common/settings.h"
#include "common/window.h"

namespace orvelin::reports {

class CardBatch;

// Both analysis buttons: totals, charts, ranking + cards, audit; progress 0/35/70/100; the
// closing box; then the window is closed.
void analiz_merkezi_komuta(Window& w, const Settings& settings);

// Rewrites ogrenci_toplam; failures print "Excel Hatası: " + text on the console.
void analiz_ve_besleme_motoru(const std::string& sheet_password);

// The class ranking PDF and a card for every listed student. Only a failure to create the
// card folder passes to the caller.
void analizi_baslat_pdf(Window& w);

// One student's two-page card written to `dosya_yolu`; failures pass to the caller. Without
// `batch` it reads veriler itself; a batch of cards hands every card the figures of one read.
void bireysel_karne_olustur(const std::string& ogrenci_adi, const std::string& dosya_yolu,
                            const std::string& hedef_text, const CardBatch* batch = nullptr);

}  // namespace orvelin::reports
