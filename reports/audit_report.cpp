// The audit report step of the analysis run: the sheet first, then the page.

#include "reports/audit_report.h"

#include <exception>
#include <stdexcept>

#include "common/clock.h"
#include "common/console.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::reports {
namespace {

store::SheetTable denetim_tablosu(const store::Tally& gelisenler) {
    store::SheetTable t;
    t.sheet_name = "ogrenci_denetim";
    t.columns = {"Öğrenci Adı", "Son 2 Ay Fark"};
    for (const store::TallyEntry& e : gelisenler) {
        t.records.push_back({e.value, static_cast<double>(e.count)});
    }
    return t;
}

}  // namespace

void genel_analiz_raporu_olustur(const Window& w, const pdf::ReportFonts& fonts) {
    RunTables tables;
    genel_analiz_raporu_olustur(w, tables, fonts);
}

void genel_analiz_raporu_olustur(const Window& w, RunTables& tables,
                                 const pdf::ReportFonts& fonts) {
    // Every figure is built and dropped inside this call, so no chart state of an earlier
    // step can leak into the page.
    try {
        const store::SheetTable& veriler = tables.veriler();
        // No records at all: the sheet and the page of an earlier run stay as they are.
        if (veriler.empty()) return;

        const store::DateTime simdi = now();
        const store::Tally gelisenler = compute_improvers(veriler, simdi);
        // Saved before the page is begun, so a page that cannot be written keeps the new sheet.
        store::replace_sheet(store::file_path, "ogrenci_denetim", denetim_tablosu(gelisenler));

        const AuditSummary ozet = compute_audit_summary(veriler, w.hedef_text());
        if (!fonts.failure.empty()) throw std::runtime_error(fonts.failure);
        denetim_sayfasini_yaz(gelisenler, ozet, fonts.set, simdi, denetim_raporu_yolu);
    } catch (const std::exception& e) {
        console_line(std::string("Rapor hatası: ") + e.what());
    }
}

}  // namespace orvelin::reports
