#pragma once
// The three report fonts and the lines every report page shares.

#include <string>

#include "reports/pdf/font_set.h"

namespace orvelin::reports::pdf {

inline constexpr const char* font_regular = "Arial-Custom";
inline constexpr const char* font_bold = "Arial-Bold-Custom";
inline constexpr const char* font_plain = "Arial";

// Registers Arial-Custom (font/arial.ttf), Arial-Bold-Custom (font/arialbd.ttf) and Arial
// (font/arial.ttf), found through kaynak_yolu, in that order. The first failure throws and
// the remaining fonts are not registered.
void register_report_fonts();

// The three report fonts under those names, loaded from the resource folder (or the folder
// set for testing), or from `folder`. Throws PdfError naming the first file that fails.
FontSet load_report_fonts();
FontSet load_report_fonts(const std::string& folder);

// Looks for the font files in `folder` instead of the resource folder ("" restores it).
void set_report_font_folder_for_testing(const std::string& folder);

// Foot lines of the reports.
inline constexpr const char* telif_satiri =
    "© Orvelin v01 - Darvun Öğretmen. Tüm hakları saklıdır.";
inline constexpr const char* hazirlayan_satiri =
    "Bu karne Orvelin okuma takip programı ile hazırlanmıştır.";
inline constexpr const char* belge_yazari = "Darvun Öğretmen";
inline constexpr const char* belge_olusturan = "Orvelin v01";

}  // namespace orvelin::reports::pdf
