#pragma once
// What the two highlight chart files show, computed from the record sheet alone.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "store/sheet_table.h"

namespace orvelin::reports {

// Month names for months 1 to 12.
inline constexpr std::array<const char*, 12> ay_sirasi = {"Ocak",  "Şubat",   "Mart",   "Nisan",
                                                          "Mayıs", "Haziran", "Temmuz", "Ağustos",
                                                          "Eylül", "Ekim",    "Kasım",  "Aralık"};

// Labels (text form of the cell) and counts of the first entries of a tally.
struct NamedCounts {
    std::vector<std::string> labels;
    std::vector<double> counts;
};

struct HighlightFigures {
    NamedCounts ogr_counts;           // five most active readers, largest count first
    std::optional<double> sinif_ort;  // mean count over every student; none without students
    NamedCounts k_counts;             // five most read books
    NamedCounts aylik_sayim;          // months that occur, ascending, all years pooled
};

// Only records whose `tarih` cell is a readable date take part. Columns are found by their
// headers okuyanlar, kitaplar and tarih; a missing header throws as SheetTable does.
HighlightFigures highlight_figures(const store::SheetTable& veriler);

}  // namespace orvelin::reports
