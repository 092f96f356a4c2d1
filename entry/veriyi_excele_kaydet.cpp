#include <exception>
#include <string>
#include <vector>

#include "entry/commands.h"
#include "entry/text.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::entry {
namespace {

bool any_text_equals(const std::vector<store::Cell>& cells, const std::string& text) {
    for (const auto& c : cells) {
        if (store::text_equals(c, text)) return true;
    }
    return false;
}

// Makes sure the student stands in the list with the mail as typed. The header cell counts
// as a listed name, so a student called like the header adds no row and changes no mail.
void store_student(store::Sheet sheet, const std::string& ogrenci, const std::string& mail) {
    if (!any_text_equals(sheet.column_values(1), ogrenci)) {
        sheet.append_row({ogrenci, mail});
        return;
    }
    const auto rows = sheet.rows_from_row2(2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (store::text_equals(rows[i][0], ogrenci)) {
            // Only the first row of a twice-listed student gets the mail.
            sheet.set_cell(static_cast<int>(i) + 2, 2, mail);
            return;
        }
    }
}

void store_record(store::Workbook& wb, const std::string& kitap, const std::string& ogrenci,
                  const std::string& tarih) {
    store::Sheet veriler = wb.sheet("veriler");
    veriler.set_protection(false);
    veriler.append_row({kitap, ogrenci, tarih});
    veriler.set_protection(true);

    store::Sheet kitaplar = wb.sheet("kitaplar_listesi");
    if (!any_text_equals(kitaplar.column_values(1), kitap)) kitaplar.append_row({kitap});
}

}  // namespace

void veriyi_excele_kaydet(Window& w) {
    const std::string ogrenci = trim(w.ogrenci_text());
    const std::string mail = trim(w.veli_mail_text());
    const std::string kitap = trim(w.kitap_text());
    const std::string tarih = record_date_text(w.picked_date());

    if (ogrenci.empty()) {
        w.show_warning("Hata", "Öğrenci adı boş olamaz!");
        return;
    }

    std::string message;
    try {
        store::Workbook wb = store::Workbook::load(store::file_path);
        store_student(wb.sheet("ogrenci_listesi"), ogrenci, mail);
        if (!kitap.empty()) {
            store_record(wb, kitap, ogrenci, tarih);
            message =
                "Kayıt Tamamlandı!\nÖğrenci: " + ogrenci + "\nKitap: " + kitap + "\nMail: " + mail;
        } else {
            message = "Öğrenci Bilgileri Güncellendi!\nÖğrenci: " + ogrenci + "\nMail: " + mail +
                      "\n(Kitap seçilmediği için veri girişi yapılmadı.)";
        }
        wb.save(store::file_path);
    } catch (const std::exception& e) {
        w.show_error("Hata", std::string("İşlem sırasında hata oluştu: ") + e.what());
        return;
    }
    w.show_info("Başarılı", message);
}

}  // namespace orvelin::entry
