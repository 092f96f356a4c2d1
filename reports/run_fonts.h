#pragma once
// The report fonts of one analysis run, loaded once from the program's resource folder and
// handed to every report builder.

#include "reports/pdf/report_fonts.h"

namespace orvelin::reports {

pdf::ReportFonts load_run_fonts();

}  // namespace orvelin::reports
