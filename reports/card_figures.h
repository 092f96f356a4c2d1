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
    std::string skor_metni() const;            // score
    std::string ortalama_tablo_metni() const;  // average in the table (one decimal)
    std::string ortalama_bar_metni() const;    // average above its bar
    std::string en_cok_metni() const;          // largest count
    std::string not_cumlesi() const;           // "Yıl sonu hedefimiz: ..."
    std::vector<std::string> yorum_satirlari() const;  // comment wrapped at 65 characters
    std::array<std::string, 6> izgara_etiketleri() const;  // grid labels of the monthly chart
};

// What every card of one run shares, worked out once from a read veriler table (which must
// outlive it): the class tally and where each student's records stand, so that a batch of
// cards costs one pass over the records and not one per card. Throws StoreError when veriler
// has no date column or no student column.
class CardBatch {
  public:
    explicit CardBatch(const store::SheetTable& veriler);
    KarneVerileri figures(const std::string& ogrenci_adi, const std::string& hedef_text,
                          const store::DateTime& now) const;

  private:
    const store::SheetTable& veriler_;
    std::size_t tarih_col_ = 0, ogrenci_col_ = 0;
    store::Tally tum_okumalar_;
    std::unordered_map<std::string, std::vector<std::size_t>> records_of_;  // by student text
};

// Pure computation from an already read veriler table.
KarneVerileri compute_card_figures(const store::SheetTable& veriler,
                                   const std::string& ogrenci_adi, const std::string& hedef_text,
                                   const store::DateTime& now);

// Reads veriler from store::file_path and the clock; failures pass to the caller.
KarneVerileri karne_verilerini_hesapla(const std::string& ogrenci_adi,
                                       const std::string& hedef_text);

// Greedy wrap into lines of at most `width` characters (code points); longer words are cut.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width);

}  // namespace orvelin::reports
