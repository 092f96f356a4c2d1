#pragma once
// Fonts registered under names, process-wide, as the report builders name them.

#include <memory>
#include <string>

#include "reports/pdf/truetype_font.h"

namespace orvelin::reports::pdf {

// Makes the TrueType file at `path` (UTF-8) available under `name`, replacing an earlier
// registration of that name. Throws PdfError naming the file when it cannot be loaded.
// The loaded font is cached by path for the whole process, so registering again is cheap
// (one stat of the file; a changed file is loaded anew).
void register_font(const std::string& name, const std::string& path);

// The font registered under `name`, or null.
std::shared_ptr<const TrueTypeFont> registered_font(const std::string& name);

// Forgets every name (the loaded fonts stay cached).
void forget_registered_fonts_for_testing();

}  // namespace orvelin::reports::pdf
