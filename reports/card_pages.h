#pragma once
// The two pages of a report card, drawn from already computed figures.

#include <string>

#include "reports/card_figures.h"
#include "reports/pdf/font_set.h"
#include "store/date_time.h"

namespace orvelin::reports {

// Draws both card pages of `k` and writes them to `dosya_yolu` in one go; `simdi` is the
// creation stamp shown on page 1 and stored as the document's creation date.
void karne_pdf_yaz(const KarneVerileri& k, const std::string& dosya_yolu,
                   const store::DateTime& simdi, const pdf::FontSet& fonts);

}  // namespace orvelin::reports
