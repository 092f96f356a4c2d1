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
    // Names the file at `path` under `name` without reading it: the first find() of that name
    // loads it, so a face that a run seldom needs (the fallback face) costs nothing until then.
    // A file that cannot be loaded then leaves the name without a font. Not for use from more
    // than one thread.
    void add_when_needed(const std::string& name, const std::string& path);
    // The font under `name`, or null.
    std::shared_ptr<const TrueTypeFont> find(const std::string& name) const;

  private:
    struct WhenNeeded {
        std::string name, path;
        bool tried = false;
        std::shared_ptr<const TrueTypeFont> font;
    };
    mutable std::vector<WhenNeeded> when_needed_;
    std::vector<std::pair<std::string, std::shared_ptr<const TrueTypeFont>>> fonts_;
    std::vector<std::pair<std::string, std::shared_ptr<const TrueTypeFont>>> files_;
};

}  // namespace orvelin::reports::pdf
