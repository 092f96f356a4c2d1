/*
 * Loads the report fonts, finding each relative font path through kaynak_yolu.
 */
#include "reports/run_fonts.h"

#include "common/resources.h"

namespace orvelin::reports {

pdf::ReportFonts load_run_fonts() {
    return pdf::load_report_fonts(
        [](const std::string& relative) { return kaynak_yolu(relative); });
}

}  // namespace orvelin::reports
