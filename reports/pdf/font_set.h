#pragma once
// The fonts one run draws with, loaded once and handed to every builder, each under a name.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reports/pdf/truetype_font.h"

namespace orvelin::reports::pdf {

class FontSet {
  public:
    // Loads the TrueType file at `path` (UTF-8) under `name`, replacing a font of that name.
    // Throws PdfError naming the file when it cannot be loaded. A file loaded already under
    // another name is shared, not loaded again.
    void add(const std::string& name, const std::string& path);
    // The font under `name`, or null.
    std::shared_ptr<const TrueTypeFont> find(const std::string& name) const;

  private:
    std::vector<std::pair<std::string, std::shared_ptr<const TrueTypeFont>>> fonts_;
    std::vector<std::pair<std::string, std::shared_ptr<const TrueTypeFont>>> files_;
};

}  // namespace orvelin::reports::pdf
