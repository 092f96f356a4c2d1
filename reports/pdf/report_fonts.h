#pragma once
// The three report fonts and the lines every report page shares.

#include <functional>
#include <string>

#include "reports/pdf/font_set.h"

namespace orvelin::reports::pdf {

inline constexpr const char* font_regular = "Arial-Custom";
inline constexpr const char* font_bold = "Arial-Bold-Custom";
inline constexpr const char* font_plain = "Arial";

// The report fonts of one run: those that could be loaded, and the text of the first failure
// ("" when every font loaded). Builders draw with `set`; a font missing from it fails the
// drawing at its first use.
struct ReportFonts {
    FontSet set;
    std::string failure;
};

// Loads Arial-Custom (font/arial.ttf), Arial-Bold-Custom (font/arialbd.ttf) and Arial
// (font/arial.ttf) in that order, each file found through `locate` (a relative resource path
// to a full path). The first failure stops the loading; the fonts before it stay.
ReportFonts load_report_fonts(const std::function<std::string(const std::string&)>& locate);

// Foot lines of the reports.
inline constexpr const char* telif_satiri =
    "© Orvelin v01 - Darvun Öğretmen. Tüm hakları saklıdır.";
inline constexpr const char* hazirlayan_satiri =
    "Bu karne Orvelin okuma takip programı ile hazırlanmıştır.";
inline constexpr const char* belge_yazari = "Darvun Öğretmen";
inline constexpr const char* belge_olusturan = "Orvelin v01";

}  // namespace orvelin::reports::pdf
