#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "entry/commands.h"
#include "entry/on_ogrenci_select.h"
#include "entry/text.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::entry {
namespace {

// The text forms of a table's first column, empty cells left out, duplicates kept.
std::vector<std::string> first_column_items(const store::SheetTable& table) {
    std::vector<std::string> items;
    for (const auto& c : table.column_at(0)) {
        if (!store::is_missing(c)) items.push_back(store::text_form(c));
    }
    return items;
}

}  // namespace

void listeleri_guncelle(Window& w, bool sessiz) {
    if (!workbook_exists()) return;  // not a failure: nothing to list yet
    try {
        auto ogrenciler = std::make_shared<const store::SheetTable>(
            store::read_sheet_table(store::file_path, "ogrenci_listesi"));
        const store::SheetTable kitaplar =
            store::read_sheet_table(store::file_path, "kitaplar_listesi");

        w.set_ogrenci_items(first_column_items(*ogrenciler));
        w.set_kitap_items(first_column_items(kitaplar));
        // The handler keeps this refresh's student list until the next refresh replaces it.
        w.set_ogrenci_pick_handler(
            [&w, snapshot = std::move(ogrenciler)] { on_ogrenci_select(w, *snapshot); });

        if (!sessiz) w.show_info("Başarılı", "Listeler en güncel haliyle yenilendi.");
    } catch (const std::exception& e) {
        if (!sessiz) w.show_error("Hata", std::string("Listeler çekilemedi: ") + e.what());
    }
}

}  // namespace orvelin::entry
