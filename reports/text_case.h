#pragma once
// Upper case for names printed in capitals.

#include <string>
#include <string_view>

namespace orvelin::reports {

// The locale-independent Unicode full upper-case mapping of UTF-8 text (ICU, root locale): both
// i and ı become I (never İ), ß becomes SS, ş Ş, ğ Ğ, ư Ư; characters without a mapping, and
// bytes that are not UTF-8, stay as they are.
std::string unicode_upper(std::string_view text);

}  // namespace orvelin::reports
