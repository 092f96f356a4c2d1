/*
 * Reduces the record sheet to the numbers behind the highlight charts. One pass keeps the reader
 * and book cells of usable records and counts those records by month. The kept cells are then
 * tallied and the first five entries of each tally become labels and counts.
 */
#include "reports/highlight_figures.h"

#include <cstddef>

#include "store/statistics.h"

namespace orvelin::reports {
namespace {

NamedCounts first_five(const store::Tally& t) {
    NamedCounts out;
    for (const store::TallyEntry& e : store::first_n(t, 5)) {
        out.labels.push_back(store::text_form(e.value));
        out.counts.push_back(e.count);
    }
    return out;
}

}  // namespace

HighlightFigures highlight_figures(const store::SheetTable& veriler) {
    const std::size_t okuyan = veriler.column_index("okuyanlar");
    const std::size_t kitap = veriler.column_index("kitaplar");
    const std::size_t tarih = veriler.column_index("tarih");

    std::vector<store::Cell> okuyanlar, kitaplar;
    std::array<int, 12> per_month{};
    for (std::size_t i = 0; i < veriler.size(); ++i) {
        const std::optional<store::DateTime> date =
            store::parse_record_date(veriler.cell(i, tarih));
        // Tested before either list grows, so readers, books and months count the same records;
        // the month test also keeps the index into per_month within 0..11.
        if (!date || date->month < 1 || date->month > 12) continue;
        okuyanlar.push_back(veriler.cell(i, okuyan));
        kitaplar.push_back(veriler.cell(i, kitap));
        ++per_month[static_cast<std::size_t>(date->month - 1)];
    }

    HighlightFigures f;
    const store::Tally ogrenciler = store::tally(okuyanlar);
    f.ogr_counts = first_five(ogrenciler);
    // Gets the whole tally, not the five entries shown.
    f.sinif_ort = store::class_average(ogrenciler);
    f.k_counts = first_five(store::tally(kitaplar));
    for (std::size_t m = 0; m < per_month.size(); ++m) {
        if (per_month[m] == 0) continue;
        f.aylik_sayim.labels.push_back(ay_sirasi[m]);
        f.aylik_sayim.counts.push_back(per_month[m]);
    }
    return f;
}

}  // namespace orvelin::reports
