#pragma once
// The two highlight chart files: a page of four panels and one larger monthly chart.

#include <string>

#include "reports/chart/axes.h"
#include "reports/highlight_figures.h"
#include "reports/pdf/font_set.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_tables.h"
#include "store/date_time.h"
#include "store/paths.h"

namespace orvelin::reports {

using store::enler_dosyasi;  // the two files' paths live with the others
using store::surec_dosyasi;

// The common look of a panel of the four-panel page, and its title.
void estetik_eksen(chart::Axes& ax, const std::string& title);

// Each writes one chart file; failures throw.
void enler_pdf_yaz(const HighlightFigures& f, const pdf::FontSet& fonts,
                   const store::DateTime& simdi, const std::string& yol);
void surec_pdf_yaz(const HighlightFigures& f, const pdf::FontSet& fonts,
                   const store::DateTime& simdi, const std::string& yol);

// Ciktilar/enler.pdf and Ciktilar/surec_ve_gelisim.pdf from the dated records, drawn with
// `fonts`; failures print "Grafik hatası: " + text on the console. Only a failure to create
// Ciktilar passes to the caller.
void yeni_pdf_analiz_raporu(const pdf::ReportFonts& fonts);
// The same from the run's veriler.
void yeni_pdf_analiz_raporu(RunTables& tables, const pdf::ReportFonts& fonts);

}  // namespace orvelin::reports
