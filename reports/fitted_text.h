#pragma once
// Text that must stay inside its frame on a report page, whatever its length: a long student
// name is drawn smaller, down to a floor size, and below that cut short with "…".

#include <string>
#include <string_view>

#include "reports/pdf/canvas.h"

namespace orvelin::reports {

struct FittedText {
    std::string text;  // `fixed` + `shrinkable`, or its cut form ending in "…"
    double size = 0;   // the font size it is drawn at
};

// Selects `font` on `c` at the largest size from `size` down to `floor` at which
// `fixed` + `shrinkable` is at most `max_width` wide, and gives the text to draw at it. When
// even the floor size is too wide, the end of `shrinkable` gives way to "…" (never inside a
// character, no blank left before the "…"); `fixed` always stays whole.
FittedText fit_to_width(pdf::Canvas& c, const std::string& font, double size, double floor,
                        double max_width, std::string_view fixed, std::string_view shrinkable);

}  // namespace orvelin::reports
