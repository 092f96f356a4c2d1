#include <exception>
#include <random>
#include <stdexcept>
#include <string>

#include "common/clock.h"
#include "entry/commands.h"
#include "entry/sample_class.h"
#include "entry/text.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::entry {

void test_verisi_yukle(Window& w) {
    if (!workbook_exists()) {
        w.show_error("Hata", "Excel dosyası bulunamadı!");
        return;
    }
    try {
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet ogrenciler = wb.sheet("ogrenci_listesi");
        store::Sheet kitaplar = wb.sheet("kitaplar_listesi");
        store::Sheet veriler = wb.sheet("veriler");
        ogrenciler.delete_rows_from(2);
        kitaplar.delete_rows_from(2);
        veriler.delete_rows_from(2);

        for (const auto& s : sample_students) ogrenciler.append_row({s.name, s.mail});
        for (const char* title : sample_titles) kitaplar.append_row({title});

        const long day_span = store::whole_days_between(sample_start, now());
        if (day_span < 0) {
            throw std::runtime_error(
                "bilgisayarın tarihi 1 Eylül 2025'ten önce, kayıt tarihi seçilecek gün yok");
        }
        std::mt19937 random(std::random_device{}());
        veriler.set_protection(false);
        for (const auto& r : draw_sample_records(random, day_span)) {
            veriler.append_row({r.kitap, r.ogrenci, r.tarih});
        }
        veriler.set_protection(true);
        wb.save(store::file_path);
    } catch (const std::exception& e) {
        w.show_error("Hata", std::string("Veri yüklenemedi: ") + e.what());
        return;
    }
    listeleri_guncelle(w, true);
    w.show_info("Başarılı",
                "Zengin Test Verisi Yüklendi!\n- 10 Öğrenci\n- 50 Kitap\n- Eylül'den beri okuma "
                "kayıtları hazır.");
}

}  // namespace orvelin::entry
