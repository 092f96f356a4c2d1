#pragma once
// Every file the program reads or writes, relative to the current working directory: the
// workbook, the card folder and the reports of the analysis run (the card names themselves are
// in store/card_file_name.h).

namespace orvelin::store {

inline constexpr const char* ciktilar_dir = "Ciktilar";
inline constexpr const char* file_path = "Ciktilar/Orvelin.xlsx";
inline constexpr const char* karne_klasoru = "Ciktilar/karneler";  // report cards

// The class ranking: this prefix, the run's date and time as GG_AA_YYYY_SSDD, ".pdf".
inline constexpr const char* ranking_report_prefix = "Ciktilar/Genel_Analiz_";
inline constexpr const char* enler_dosyasi = "Ciktilar/enler.pdf";                      // top fives
inline constexpr const char* surec_dosyasi = "Ciktilar/surec_ve_gelisim.pdf";           // months
inline constexpr const char* denetim_raporu_yolu = "Ciktilar/Genel_Analiz_Raporu.pdf";  // audit

}  // namespace orvelin::store
