#pragma once
// Failure lines of steps that have no window of their own go to the console, one line each.

#include <string_view>

namespace orvelin {

void console_line(std::string_view text);

}  // namespace orvelin
