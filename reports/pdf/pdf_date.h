#pragma once
// The writer's own date and time, so that the PDF layer needs nothing of the store.

namespace orvelin::reports::pdf {

struct PdfDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utc_offset_minutes = 0;  // east of UTC positive, e.g. +180 for Istanbul
};

}  // namespace orvelin::reports::pdf
