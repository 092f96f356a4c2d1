#pragma once
// The workbook's style sheet: which cell formats show dates, and the few formats the program
// adds (text kept as text, date-time values, cell protection, the table writer's header).
// New formats are appended and reused when an equal one exists; existing ones never change.

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "store/xlsx/xml_part.h"

namespace orvelin::store::xlsx {

// A style sheet with what every reader expects: the default font, the two reserved fills, an
// empty border and the Normal style. With `header_format`, format 1 is a header: bold white
// text on a solid 4F81BD fill, centred, no border. No font refers to theme colours or fonts.
std::string minimal_style_sheet_xml(bool header_format);

class StyleSheet {
  public:
    // `xml` empty: a workbook without a style part; a minimal one is made when needed.
    StyleSheet(std::string_view xml, const std::string& part, const std::string& file);

    bool is_date(int xf) const { return xf >= 0 && xf < int(date_xfs_.size()) && date_xfs_[xf]; }

    // Format `xf` with quotePrefix set, so a text beginning with "=" stays text when edited.
    int quote_prefix(int xf);
    // Format `xf` showing year, month, day, hours, minutes and seconds.
    int with_date_time_format(int xf);
    int with_protection(int xf, bool locked, bool hidden);
    // Bold, thin border on all four sides, centred and top-aligned, no fill.
    int table_header();

    bool modified() const { return modified_; }
    bool existed() const { return existed_; }
    std::string serialize() const;

  private:
    void refresh_dates();
    pugi::xml_node container(std::string_view local);
    // Appends `node` (a detached-copy prepared in place) to its container or reuses an equal one.
    int intern(pugi::xml_node container, pugi::xml_node candidate);
    int clone_xf(int xf, pugi::xml_node& copy);
    int date_time_format_id();

    pugi::xml_document doc_;
    Names names_;
    std::vector<bool> date_xfs_;
    bool modified_ = false;
    bool existed_ = true;
};

}  // namespace orvelin::store::xlsx
