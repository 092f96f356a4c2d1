// The audit page as a PDF reader sees it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "reports/audit_report.h"
#include "reports/pdf/report_fonts.h"
#include "reports/tests/pages/pdf_reader.h"

namespace orvelin::reports {
namespace {

using store::Cell;
using store::Tally;

Tally tally_of(const std::vector<std::pair<std::string, int>>& entries) {
    Tally t;
    for (const auto& [name, n] : entries) t.push_back({Cell(name), n});
    return t;
}

TEST(AuditPage, Sample) {
    const pdf::FontSet fonts = pdf::load_report_fonts();
    AuditSummary a;
    a.genel_hedef = parse_class_target("40");
    a.tamamlanan = 25;
    a.kalan = "15";
    a.kalan_degeri = 15;
    a.en_az_okunanlar = tally_of({{"Küçük Prens", 1}, {"Şeker Portakalı", 1}, {"Çalıkuşu", 2}});
    a.sinif_ort = 31.0 / 7;
    a.ortalama_alti = tally_of({{"Zeynep Öztürk", 4}, {"Ayşe", 3}, {"Ömer", 1}});
    denetim_sayfasini_yaz(tally_of({{"Ali Yılmaz", 3}, {"Gül", 2}, {"İbrahim Çelik", 1}}), a,
                          fonts, {2026, 3, 15}, "/tmp/audit_sample.pdf");
}

}  // namespace
}  // namespace orvelin::reports
