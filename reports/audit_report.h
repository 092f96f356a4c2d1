#pragma once
// The audit report: the best improvers of the last two months in the sheet ogrenci_denetim,
// and the one-page chart report Ciktilar/Genel_Analiz_Raporu.pdf.

#include <string>

#include "common/window.h"
#include "reports/audit_figures.h"
#include "reports/chart/axes.h"
#include "reports/pdf/font_set.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_tables.h"
#include "store/date_time.h"
#include "store/paths.h"

namespace orvelin::reports {

using store::denetim_raporu_yolu;  // the report's path lives with the others

// The last step of the analysis run, drawn with the run's fonts. Takes the class target from
// the window and today from the store's clock. Failures (a report font that did not load
// among them) print "Rapor hatası: " + text on the console; nothing passes.
void genel_analiz_raporu_olustur(const Window& w, const pdf::ReportFonts& fonts);
// The same from the run's veriler.
void genel_analiz_raporu_olustur(const Window& w, RunTables& tables, const pdf::ReportFonts& fonts);

// The look of the report's three bar panels: bold 10 pt title in #333333, white background,
// 8 pt tick labels.
void estetik(chart::Axes& panel, const std::string& baslik);

// Draws the page and writes it to `path`; failures pass to the caller.
void denetim_sayfasini_yaz(const store::Tally& gelisenler, const AuditSummary& ozet,
                           const pdf::FontSet& fonts, const store::DateTime& simdi,
                           const std::string& path);

}  // namespace orvelin::reports
