// Both analysis buttons: a look at the data, the four report steps in a fixed order, the
// progress bar after each of the first three, the closing box, then the window closes and the
// program ends.

#include "reports/analysis_run.h"

#include "common/file_io.h"
#include "reports/audit_report.h"
#include "reports/data_check.h"
#include "reports/highlight_charts.h"
#include "reports/ranking_report.h"
#include "reports/run_fonts.h"
#include "reports/run_tables.h"
#include "reports/totals_sheet.h"

namespace orvelin::reports {

// Each step reports its own failures and returns. Only a failure to create an output folder
// leaves a step; it is not caught here, so the run ends at that point with the window open
// and the window's event handling reports it.
void analiz_merkezi_komuta(Window& w, const Settings& settings) {
    // What would make the reports wrong is shown first; "Vazgeç" ends here, nothing written.
    // Each sheet is read once for the whole run; the run writes none of the sheets it reads.
    RunTables tables;
    if (!data_check_allows_run(w, tables)) return;
    // Each output folder is looked through for stale temporaries once per run.
    const OneSweepPerFolder one_sweep;
    const pdf::ReportFonts fonts = load_run_fonts();  // once, for every report of the run
    w.set_progress(0);
    analiz_ve_besleme_motoru(tables, settings.sheet_password);
    w.set_progress(35);
    yeni_pdf_analiz_raporu(tables, fonts);
    w.set_progress(70);
    analizi_baslat_pdf(w, tables, fonts);
    w.set_progress(100);
    genel_analiz_raporu_olustur(w, tables, fonts);
    w.show_info("Başarılı", "Analiz tamamlandı. Tüm veriler yeşil barın gücüyle işlendi!");
    w.close_window();
}

}  // namespace orvelin::reports
