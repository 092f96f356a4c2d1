#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/name_fold.h"
#include "entry/commands.h"
#include "entry/on_ogrenci_select.h"
#include "entry/text.h"
#include "entry/typed_date.h"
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

// The name to file under, given a list's column A (header cell first). A name the field holds
// exactly as listed (picked from the list, trailing blank and all) is used as listed; a name
// that matches a listed one only once folded is filed under the listed one if the teacher says
// so; anything else is the trimmed name as typed.
std::string listed_name(Window& w, const std::vector<store::Cell>& listed, const std::string& raw,
                        const std::string& typed) {
    if (any_text_equals(listed, raw)) return raw;
    if (any_text_equals(listed, typed)) return typed;
    const std::string folded = fold_name(typed);
    for (std::size_t i = 1; i < listed.size(); ++i) {  // the header names no one
        if (store::is_missing(listed[i])) continue;
        const std::string stored = store::text_form(listed[i]);
        if (fold_name(stored) != folded) continue;
        if (w.ask_yes_no("Benzer İsim", "Listede '" + stored + "' var. Bu kayıt ona mı ait?"))
            return stored;
        return typed;
    }
    return typed;
}

struct StoredMail {
    std::string shown;  // the mail as the success box names it
    bool kept = false;  // an address already stored was left as it was
};

// Makes sure the student stands in the list with the mail as typed. The header cell counts
// as a listed name, so a student called like the header adds no row and changes no mail. An
// empty entry or the grey hint is no address: it never replaces a stored one.
StoredMail store_student(store::Sheet sheet, const std::string& ogrenci, const std::string& mail) {
    const bool no_mail_typed = mail.empty() || mail == mail_hint;
    if (!any_text_equals(sheet.column_values(1), ogrenci)) {
        sheet.append_row({ogrenci, no_mail_typed ? std::string() : mail});
        return {no_mail_typed ? std::string() : mail, false};
    }
    const auto rows = sheet.rows_from_row2(2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!store::text_equals(rows[i][0], ogrenci)) continue;
        // Only the first row of a twice-listed student gets the mail.
        const store::Cell& stored = rows[i][1];
        if (no_mail_typed) {
            const std::string text =
                store::is_missing(stored) ? std::string() : store::text_form(stored);
            if (trim(text).empty()) return {};
            return {text, true};
        }
        sheet.set_cell(static_cast<int>(i) + 2, 2, mail);
        return {mail, false};
    }
    return {no_mail_typed ? std::string() : mail, false};  // the header's own name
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

// The reading date of a record, or the warning that refuses it ("" when it is fine).
std::string date_problem(const std::optional<CalendarDate>& date) {
    if (!date) {
        return "Okunma tarihi anlaşılamadı.\nTarihi gün.ay.yıl olarak yazın, örneğin 05.01.2026.";
    }
    const orvelin::DateTime now = orvelin::now();
    return reading_date_problem(*date, CalendarDate{now.year, now.month, now.day});
}

}  // namespace

void veriyi_excele_kaydet(Window& w) {
    const std::string ogrenci_raw = w.ogrenci_text();
    const std::string kitap_raw = w.kitap_text();
    const std::string typed_ogrenci = trim(ogrenci_raw);
    const std::string mail = trim(w.veli_mail_text());
    const std::string typed_kitap = trim(kitap_raw);

    if (typed_ogrenci.empty()) {
        w.show_warning("Hata", "Öğrenci adı boş olamaz!");
        return;
    }
    // The date goes into the record only; without a book it is not read.
    const std::optional<CalendarDate> date = typed_kitap.empty() ? std::nullopt : w.picked_date();
    if (!typed_kitap.empty()) {
        if (const std::string problem = date_problem(date); !problem.empty()) {
            w.show_warning("Hatalı Tarih", problem + "\nKayıt yapılmadı.");
            return;
        }
    }

    std::string message;
    try {
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet ogrenciler = wb.sheet("ogrenci_listesi");
        const std::string ogrenci =
            listed_name(w, ogrenciler.column_values(1), ogrenci_raw, typed_ogrenci);
        const StoredMail stored = store_student(ogrenciler, ogrenci, mail);
        const std::string mail_line =
            "Mail: " + stored.shown + (stored.kept ? " (kayıtlı adres korundu)" : "");
        if (!typed_kitap.empty()) {
            const std::string kitap = listed_name(w, wb.sheet("kitaplar_listesi").column_values(1),
                                                  kitap_raw, typed_kitap);
            store_record(wb, kitap, ogrenci, record_date_text(*date));
            message =
                "Kayıt Tamamlandı!\nÖğrenci: " + ogrenci + "\nKitap: " + kitap + "\n" + mail_line;
        } else {
            message = "Öğrenci Bilgileri Güncellendi!\nÖğrenci: " + ogrenci + "\n" + mail_line +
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
