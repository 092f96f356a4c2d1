/*
 * Turns a local date and time into a PDF date by letting the C library find the instant and taking
 * the local clock minus the UTC clock as the offset.
 */
#include "reports/document_date.h"

#include <ctime>

#include "common/clock.h"

namespace orvelin::reports {

pdf::PdfDate pdf_date_of(const store::DateTime& local) {
    pdf::PdfDate d{local.year, local.month, local.day, local.hour, local.minute, local.second, 0};
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // A negative value lets mktime decide whether daylight saving time holds on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return d;
    const std::tm utc = utc_time_of(t);
    // The offset is the local clock minus UTC for the same instant, in whole minutes.
    const long local_minutes =
        (store::days_from_civil(local.year, local.month, local.day) * 24 + local.hour) * 60 +
        local.minute;
    // Days count in both sums, so midnight does no harm: local 01:30 against 22:30 UTC the day
    // before gives 180.
    const long utc_minutes =
        (store::days_from_civil(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday) * 24 +
         utc.tm_hour) *
            60 +
        utc.tm_min;
    d.utc_offset_minutes = static_cast<int>(local_minutes - utc_minutes);
    return d;
}

}  // namespace orvelin::reports
