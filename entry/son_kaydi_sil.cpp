#include <exception>
#include <string>

#include "entry/commands.h"
#include "entry/text.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::entry {

void son_kaydi_sil(Window& w) {
    if (!workbook_exists()) {
        w.show_warning("Hata", "Dosya bulunamadı!");
        return;
    }
    try {
        store::SheetTable veriler = store::read_sheet_table(store::file_path, "veriler");
        if (veriler.empty()) {
            w.show_info("Bilgi", "Silinecek kayıt yok.");
            return;
        }
        // Book and student by position: column A and column B of the last record.
        const std::size_t last = veriler.size() - 1;
        const std::string kitap =
            store::text_form(veriler.cell(last, veriler.column_index(std::size_t{0})));
        const std::string ogrenci =
            store::text_form(veriler.cell(last, veriler.column_index(std::size_t{1})));
        if (!w.ask_yes_no("Kayıt Silme Onayı",
                          "En son eklenen şu kayıt silinecek:\n\nÖğrenci: " + ogrenci +
                              "\nKitap: " + kitap + "\n\nEmin misiniz?")) {
            return;
        }
        veriler.records.pop_back();
        store::replace_sheet(store::file_path, "veriler", veriler);
        w.show_info("Başarılı", "Son kayıt başarıyla silindi.");
    } catch (const std::exception& e) {
        w.show_error("Hata", std::string("Silme işlemi sırasında bir hata oluştu: ") + e.what());
        return;
    }
    listeleri_guncelle(w, false);  // reports its own failures
}

}  // namespace orvelin::entry
