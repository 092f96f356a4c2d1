#pragma once
// A local date and time of the store as the PDF writer's creation date, with the offset of the
// machine's time zone at that moment.

#include "reports/pdf/pdf_date.h"
#include "store/date_time.h"

namespace orvelin::reports {

pdf::PdfDate pdf_date_of(const store::DateTime& local);

}  // namespace orvelin::reports
