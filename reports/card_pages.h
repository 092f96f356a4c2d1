#pragma once
// The two pages of a report card, drawn from already computed figures.

#include <cstddef>
#include <string>

#include "reports/card_figures.h"
#include "reports/pdf/font_set.h"
#include "store/date_time.h"

namespace orvelin::reports {

// Draws both card pages of `k` and writes them to `dosya_yolu` in one go; `simdi` is the
// creation stamp shown on page 1 and stored as the document's creation date. Characters the
// report fonts lack are drawn in the fallback face; returns how many no font could show.
std::size_t karne_pdf_yaz(const KarneVerileri& k, const std::string& dosya_yolu,
                          const store::DateTime& simdi, const pdf::FontSet& fonts);

// One student's card from figures the whole class shares (read from veriler once per run);
// the same card bireysel_karne_olustur writes. Failures pass to the caller.
std::size_t karne_olustur(const SinifVerileri& sinif, const std::string& ogrenci_adi,
                          const std::string& dosya_yolu, const std::string& hedef_text,
                          const pdf::FontSet& fonts);

// One student's two-page card written to `dosya_yolu`; failures pass to the caller. Returns
// how many characters of the card no font could show.
std::size_t bireysel_karne_olustur(const std::string& ogrenci_adi, const std::string& dosya_yolu,
                                   const std::string& hedef_text, const pdf::FontSet& fonts);

}  // namespace orvelin::reports
