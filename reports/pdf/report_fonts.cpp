/*
 * Loads the report fonts under their names and hands a failure back as text beside the set.
 */
#include "reports/pdf/report_fonts.h"

#include <exception>

namespace orvelin::reports::pdf {

ReportFonts load_report_fonts(const std::function<std::string(const std::string&)>& locate) {
    ReportFonts fonts;
    try {
        fonts.set.add(font_regular, locate("font/arial.ttf"));
        fonts.set.add(font_bold, locate("font/arialbd.ttf"));
        fonts.set.add(font_plain, locate("font/arial.ttf"));
    } catch (const std::exception& e) {
        // Fonts added before the failure stay in the set; later ones are not tried.
        fonts.failure = e.what();
    }
    return fonts;
}

}  // namespace orvelin::reports::pdf
