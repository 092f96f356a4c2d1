#pragma once
// Failure lines of steps that have no window of their own go to the console, one line each.

#include <string_view>

namespace orvelin {

void console_line(std::string_view text);

// On Windows the program is a window program without a console of its own: when a terminal
// started it, its lines go to that terminal (and to a file or pipe it was given). Elsewhere
// nothing to do.
void attach_to_starting_terminal();

}  // namespace orvelin
