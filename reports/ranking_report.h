#pragma once
// The class ranking report and the card batch.

#include "common/window.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_tables.h"

namespace orvelin::reports {

// The class ranking PDF and a card for every listed student, drawn with `fonts` (a font that
// failed to load is reported on the console first). A student whose name has a character no
// font carries gets one console line. Only a failure to create the card folder passes to the
// caller.
void analizi_baslat_pdf(Window& w, const pdf::ReportFonts& fonts);
// The same from the run's veriler and ogrenci_listesi.
void analizi_baslat_pdf(Window& w, RunTables& tables, const pdf::ReportFonts& fonts);

}  // namespace orvelin::reports
