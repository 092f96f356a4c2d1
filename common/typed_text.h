#pragma once
// The teacher's typing, taken from an entry.

#include <string>
#include <string_view>

namespace orvelin {

// The text with whitespace removed at both ends: ASCII blanks and control separators as well
// as the Unicode space characters a keyboard or a paste can bring (no-break space and the
// like). Inner characters are kept.
std::string trim(std::string_view text);

}  // namespace orvelin
