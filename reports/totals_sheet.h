#pragma once
// The protected sheet ogrenci_toplam: every student with records and their number of records.

#include <string>

#include "reports/run_tables.h"

namespace orvelin::reports {

// Rewrites ogrenci_toplam; failures print "Excel Hatası: " + text on the console.
void analiz_ve_besleme_motoru(const std::string& sheet_password);
// The same from the run's veriler.
void analiz_ve_besleme_motoru(RunTables& tables, const std::string& sheet_password);

}  // namespace orvelin::reports
