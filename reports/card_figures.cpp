#include "reports/card_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <variant>

#include "common/clock.h"
#include "common/typed_text.h"
#include "common/utf8.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::reports {
namespace {

constexpr std::size_t yorum_genisligi = 65;

constexpr std::array<const char*, 12> ay_kisaltmalari = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct WholeNumber {
    bool negative = false;
    std::string_view digits;  // one or more of 0-9
};

// A whole number written in decimal: an optional sign followed by ASCII digits, nothing else.
std::optional<WholeNumber> parse_whole_number(std::string_view s) {
    WholeNumber n;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        n.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    n.digits = s;
    if (s.find_first_not_of('0') == std::string_view::npos) n.negative = false;  // -0 is 0
    return n;
}

// The whole number divided by `divisor`, rounded once to the nearest double, as the division
// of two whole numbers of any size would give it; nullopt when the quotient is too large for a
// double. Targets are typed text of any length, so the digits are long-divided exactly and the
// decimal quotient is handed to from_chars for the one correct rounding: the quotient is at
// least 1/divisor (> 2^-32), so the halfway points between doubles there have at most 85
// digits after the point, and 100 digits plus a sticky digit for a remainder keep the
// rounding exact.
std::optional<double> divide_exactly(const WholeNumber& n, int divisor) {
    const auto d = static_cast<unsigned long long>(divisor);
    std::string text = n.negative ? "-" : "";
    text.reserve(n.digits.size() + 104);
    unsigned long long rest = 0;
    for (char c : n.digits) {
        rest = rest * 10 + static_cast<unsigned long long>(c - '0');
        text += static_cast<char>('0' + rest / d);
        rest %= d;
    }
    text += '.';
    for (int i = 0; i < 100; ++i) {
        rest *= 10;
        text += static_cast<char>('0' + rest / d);
        rest %= d;
    }
    if (rest != 0) text += '1';
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string yorum_for(int senin_skor, double kisi_basi_hedef) {
    if (senin_skor >= kisi_basi_hedef) {
        double fark = senin_skor - kisi_basi_hedef;
        if (fark > 0) {
            return "Hedefini " + store::whole_number(fark) +
                   " kitapla aşarak harika bir başarıya imza attın. Gerçek bir kitap kurduyuz!";
        }
        return "Yıl sonu hedefini tam isabetle yakaladın. Tebrikler!";
    }
    double yuzde_uzaklik = (kisi_basi_hedef - senin_skor) / kisi_basi_hedef * 100;
    if (yuzde_uzaklik <= 20) {
        return "Harika gidiyorsun! Hedefe çok az kaldı, bir iki kitap daha seni zirveye "
               "taşıyacak.";
    }
    if (yuzde_uzaklik <= 50) {
        return "Gayretin sonuç veriyor. Okuma temponu korursan hedefe ulaşırsın!";
    }
    return "Harekete geçme vakti! Kitapların dünyası seni bekliyor, haydi biraz hızlanalım.";
}

struct Sutunlar {
    std::size_t tarih, ogrenci;
};

// Both columns are looked up before anything is counted, so a sheet without either fails.
Sutunlar sutunlar(const store::SheetTable& veriler) {
    const std::size_t tarih = veriler.column_index("tarih");
    return {tarih, veriler.column_index(std::size_t{1})};
}

// The class figures; every record counts, dated or not.
SinifVerileri sinif_geneli(const store::SheetTable& veriler) {
    SinifVerileri s;
    s.tum_okumalar = store::tally(veriler, 1);
    s.sinif_ort = store::class_average(s.tum_okumalar);
    for (const auto& e : s.tum_okumalar) s.en_cok = std::max(s.en_cok.value_or(0), e.count);
    return s;
}

// One of the student's records: it counts for the score, and its date, when readable, for
// the monthly series.
void kayit_ekle(SinifVerileri::Ogrenci& o, const store::Cell& tarih_hucresi) {
    ++o.kayit_sayisi;
    std::optional<store::DateTime> tarih = store::parse_record_date(tarih_hucresi);
    if (!tarih) return;
    tarih->hour = tarih->minute = tarih->second = 0;
    o.tarihler.push_back(*tarih);
}

}  // namespace

std::vector<std::string> wrap_text(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    if (width == 0) return lines;
    std::string line;
    std::size_t line_len = 0;  // code points in `line`
    auto finish_line = [&] {
        if (line_len > 0) lines.push_back(line);
        line.clear();
        line_len = 0;
    };
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        if (word.empty()) continue;  // a run of blanks breaks like one
        std::size_t word_len = utf8::code_points(word);
        if (line_len > 0 && line_len + 1 + word_len <= width) {
            line += ' ';
            line += word;
            line_len += 1 + word_len;
            continue;
        }
        finish_line();
        // A word longer than a line is cut into pieces of `width`; the last piece stays open.
        while (word_len > width) {
            std::size_t cut = utf8::prefix_bytes(word, width);
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
            word_len -= width;
        }
        line = word;
        line_len = word_len;
    }
    finish_line();
    return lines;
}

SinifVerileri sinif_verilerini_hesapla(const store::SheetTable& veriler) {
    const Sutunlar sutun = sutunlar(veriler);
    SinifVerileri s = sinif_geneli(veriler);
    // Only a text cell can equal a name, so other cells are left out.
    for (const auto& e : s.tum_okumalar) {
        if (const auto* ad = std::get_if<std::string>(&e.value)) {
            s.ogrenciler[*ad].tarihler.reserve(static_cast<std::size_t>(e.count));
        }
    }
    for (std::size_t i = 0; i < veriler.size(); ++i) {
        if (veriler.is_blank(i)) continue;
        if (const auto* ad = std::get_if<std::string>(&veriler.cell(i, sutun.ogrenci))) {
            kayit_ekle(s.ogrenciler[*ad], veriler.cell(i, sutun.tarih));
        }
    }
    return s;
}

KarneVerileri compute_card_figures(const SinifVerileri& sinif, const std::string& ogrenci_adi,
                                   const std::string& hedef_text, const store::DateTime& now) {
    static const SinifVerileri::Ogrenci kayitsiz;
    const auto found = sinif.ogrenciler.find(ogrenci_adi);
    const SinifVerileri::Ogrenci& kendi =
        found != sinif.ogrenciler.end() ? found->second : kayitsiz;

    KarneVerileri k;
    k.ogrenci_adi = ogrenci_adi;

    // Class figures and score.
    k.tum_okumalar = sinif.tum_okumalar;
    k.sinif_ort = sinif.sinif_ort;
    k.en_cok = sinif.en_cok;
    k.senin_skor = kendi.kayit_sayisi;
    k.sira = store::competition_rank(k.tum_okumalar, ogrenci_adi);
    k.toplam_ogr_sayisi = static_cast<int>(k.tum_okumalar.size());
    // With nobody on record the bars have no scale of their own; 1 keeps every bar at 0.
    k.max_val = std::max(k.en_cok.value_or(0), 1);

    // Teacher's note.
    const std::string hedef_degeri = trim(hedef_text);
    if (auto hedef = parse_whole_number(hedef_degeri)) {
        std::optional<double> kisi_basi =
            k.toplam_ogr_sayisi > 0 ? divide_exactly(*hedef, k.toplam_ogr_sayisi) : 1.0;
        if (kisi_basi) {
            k.not_var = true;
            k.kisi_basi_hedef = *kisi_basi;
            k.yorum = yorum_for(k.senin_skor, k.kisi_basi_hedef);
        }
    }

    // Monthly series: the student's dated records from son_bir_yil to the end of this month.
    k.son_bir_yil = store::add_months(now, -11);
    const int ilk_ay = k.son_bir_yil.year * 12 + (k.son_bir_yil.month - 1);
    for (const store::DateTime& tarih : kendi.tarihler) {
        if (tarih < k.son_bir_yil) continue;
        int index = tarih.year * 12 + (tarih.month - 1) - ilk_ay;
        if (index >= 0 && index < 12) ++k.aylik_veriler[static_cast<std::size_t>(index)];
    }
    for (std::size_t i = 0; i < 12; ++i) {
        k.ay_adlari[i] = ay_kisaltmalari[(static_cast<std::size_t>(ilk_ay) + i) % 12];
    }
    k.max_ay = std::max(5, *std::max_element(k.aylik_veriler.begin(), k.aylik_veriler.end()));
    return k;
}

KarneVerileri compute_card_figures(const store::SheetTable& veriler, const std::string& ogrenci_adi,
                                   const std::string& hedef_text, const store::DateTime& now) {
    // One card alone: only its student's records are gathered, by a scan of the whole sheet.
    const Sutunlar sutun = sutunlar(veriler);
    SinifVerileri s = sinif_geneli(veriler);
    SinifVerileri::Ogrenci& kendi = s.ogrenciler[ogrenci_adi];
    for (std::size_t i = 0; i < veriler.size(); ++i) {
        if (!veriler.is_blank(i) && store::text_equals(veriler.cell(i, sutun.ogrenci), ogrenci_adi))
            kayit_ekle(kendi, veriler.cell(i, sutun.tarih));
    }
    return compute_card_figures(s, ogrenci_adi, hedef_text, now);
}

KarneVerileri karne_verilerini_hesapla(const std::string& ogrenci_adi,
                                       const std::string& hedef_text) {
    store::SheetTable veriler = store::read_sheet_table(store::file_path, "veriler");
    return compute_card_figures(veriler, ogrenci_adi, hedef_text, now());
}

std::string KarneVerileri::skor_metni() const { return std::to_string(senin_skor); }

// With nobody on record the card shows 0.0 for the average and 0 for the largest count.
std::string KarneVerileri::ortalama_tablo_metni() const {
    return store::one_decimal(sinif_ort.value_or(0.0));
}

std::string KarneVerileri::ortalama_bar_metni() const {
    double rounded = std::nearbyint(sinif_ort.value_or(0.0) * 10) / 10;
    char buffer[std::numeric_limits<double>::max_exponent10 + 32];
    auto [end, ec] =
        std::to_chars(std::begin(buffer), std::end(buffer), rounded, std::chars_format::fixed);
    std::string text(std::begin(buffer), ec == std::errc{} ? end : std::begin(buffer));
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string KarneVerileri::en_cok_metni() const { return std::to_string(en_cok.value_or(0)); }

std::string KarneVerileri::not_cumlesi() const {
    return "Yıl sonu hedefimiz: " + store::whole_number(kisi_basi_hedef) +
           " kitap. Senin okuduğun: " + std::to_string(senin_skor) + " kitap.";
}

std::vector<std::string> KarneVerileri::yorum_satirlari() const {
    return wrap_text(yorum, yorum_genisligi);
}

std::array<std::string, 6> KarneVerileri::izgara_etiketleri() const {
    std::array<std::string, 6> labels;
    for (int i = 0; i < 6; ++i) {
        double value = std::trunc((max_ay / 5.0) * i);
        labels[static_cast<std::size_t>(i)] = std::to_string(static_cast<long long>(value));
    }
    return labels;
}

}  // namespace orvelin::reports
