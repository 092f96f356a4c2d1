#pragma once
// The one way two typed names are found to be "the same name": the form a name is compared in
// when the teacher may have typed it with another case, extra blanks or another Unicode form.

#include <string>
#include <string_view>

namespace orvelin {

// The name in Unicode NFC, blanks trimmed at both ends and every inner run of blanks made one
// space, case folded the Turkish way (İ with i, I with ı), and ı taken as i, so that a name
// typed in capitals without the dot (IPEK IŞIK) meets the dotted one (İpek Işık). Two names that
// fold equal look like one name to a reader; callers ask before they treat them as one. Bytes
// that are not UTF-8 become U+FFFD.
std::string fold_name(std::string_view name);

}  // namespace orvelin
