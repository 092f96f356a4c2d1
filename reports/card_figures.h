#pragma once
// The figures of one report card, worked out from veriler, the class target and the clock.

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/date_time.h"
#include "store/sheet_table.h"
#include "store/statistics.h"

namespace orvelin::reports {

struct KarneVerileri {
    std::string ogrenci_adi;
    store::Tally tum_okumalar;
    std::optional<double> sinif_ort;  // undefined when nobody has a record
    std::optional<int> en_cok;
    int senin_skor = 0;
    int sira = 0;
    int toplam_ogr_sayisi = 0;
    double max_val = 1;  // full scale of the bar chart

    bool not_var = false;  // the teacher's note is present
    double kisi_basi_hedef = 0;
    std::string yorum;

    store::DateTime son_bir_yil;
    std::array<int, 12> aylik_veriler{};
    std::array<std::string, 12> ay_adlari;
    int max_ay = 5;

    // Texts the card shows for the figures.
    std::string skor_metni() const;                        // score
    std::string ortalama_tablo_metni() const;              // average in the table (one decimal)
    std::string ortalama_bar_metni() const;                // average above its bar
    std::string en_cok_metni() const;                      // largest count
    std::string not_cumlesi() const;                       // "Yıl sonu hedefimiz: ..."
    std::vector<std::string> yorum_satirlari() const;      // comment wrapped at 65 characters
    std::array<std::string, 6> izgara_etiketleri() const;  // grid labels of the monthly chart
};

// What every card of one class shares, worked out once from veriler, so that a card takes
// only its own student's records from it.
struct SinifVerileri {
    // One student's records, found by exact text equality of column B.
    struct Ogrenci {
        int kayit_sayisi = 0;                   // every record, dated or not
        std::vector<store::DateTime> tarihler;  // readable dates at 00:00, in sheet order
    };

    store::Tally tum_okumalar;
    std::optional<double> sinif_ort;  // undefined when nobody has a record
    std::optional<int> en_cok;
    // By name: every text name of column B for a batch, the one student for a single card.
    std::unordered_map<std::string, Ogrenci> ogrenciler;
};

// Throws as column_index does when veriler lacks the column tarih or column B.
SinifVerileri sinif_verilerini_hesapla(const store::SheetTable& veriler);

// One card's figures from the shared class figures: O(the student's records + students).
KarneVerileri compute_card_figures(const SinifVerileri& sinif, const std::string& ogrenci_adi,
                                   const std::string& hedef_text, const store::DateTime& now);

// Pure computation from an already read veriler table.
KarneVerileri compute_card_figures(const store::SheetTable& veriler, const std::string& ogrenci_adi,
                                   const std::string& hedef_text, const store::DateTime& now);

// Reads veriler from store::file_path and the clock; failures pass to the caller.
KarneVerileri karne_verilerini_hesapla(const std::string& ogrenci_adi,
                                       const std::string& hedef_text);

// Greedy wrap into lines of at most `width` characters (code points); longer words are cut.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width);

}  // namespace orvelin::reports
