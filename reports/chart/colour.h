#pragma once
// Colours as the report builders write them.

#include <string_view>

#include "reports/pdf/canvas.h"

namespace orvelin::reports::chart {

using pdf::Rgb;

// "#RRGGBB" (either case) as fractions; throws std::invalid_argument for any other text.
Rgb hex(std::string_view text);

}  // namespace orvelin::reports::chart
