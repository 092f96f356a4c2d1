#include "entry/sample_class.h"

#include <numeric>
#include <utility>

namespace orvelin::entry {

const std::array<SampleStudent, 10> sample_students = {{
    {"Ahmet Yilmaz", "ahmet.yilmaz.veli@example.com"},
    {"Elif Kaya", "elif.kaya.veli@example.com"},
    {"Mehmet Demir", "mehmet.demir.veli@example.com"},
    {"Zeynep Celik", "zeynep.celik.veli@example.com"},
    {"Mustafa Sahin", "mustafa.sahin.veli@example.com"},
    {"Ayse Yildiz", "ayse.yildiz.veli@example.com"},
    {"Emre Ozturk", "emre.ozturk.veli@example.com"},
    {"Fatma Aydin", "fatma.aydin.veli@example.com"},
    {"Burak Arslan", "burak.arslan.veli@example.com"},
    {"Selin Dogan", "selin.dogan.veli@example.com"},
}};

const std::array<const char*, 50> sample_titles = {
    "Nutuk",
    "Simyaci",
    "1984",
    "Hayvan Ciftligi",
    "Momo",
    "Seker Portakali",
    "Donusum",
    "Sefiller",
    "Suc ve Ceza",
    "Don Kisot",
    "Marti",
    "Beyaz Dis",
    "Küçük Prens",
    "Fahrenheit 451",
    "Tutunamayanlar",
    "Ince Memed",
    "Saatleri Ayarlama Enstitüsü",
    "Kürk Mantolu Madonna",
    "Yabanci",
    "Ucurtma Avcisi",
    "Kuyucakli Yusuf",
    "Eylul",
    "Calikusu",
    "Sinekli Bakkal",
    "Mai ve Siyah",
    "Araba Sevdasi",
    "Intibah",
    "Vatan Yahut Silistre",
    "Dokuzuncu Hariciye Kogusu",
    "Ask-I Memnu",
    "Yaprak Dokumu",
    "Taaşşuk-u Talat ve Fitnat",
    "Karabibik",
    "Sergüzest",
    "Cezmi",
    "Felatun Bey ile Rakim Efendi",
    "Ask-i Memnu",
    "Yaban",
    "Sodom ve Gomore",
    "Anayurt Oteli",
    "Aylak Adam",
    "Puslu Kitalar Atlasi",
    "Amat",
    "Suskunlar",
    "Sevgili Arsiz Olum",
    "Berci Kristin",
    "Gece",
    "Kilavuz",
    "Agirdag Efsanesi",
    "Yilanlarin Ocu",
};

namespace {

int draw(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

}  // namespace

std::vector<SampleRecord> draw_sample_records(std::mt19937& random, long day_span) {
    std::vector<SampleRecord> records;
    records.reserve(118);
    for (std::size_t s = 0; s < sample_students.size(); ++s) {
        const int count = s == 0   ? draw(random, 15, 20)
                          : s == 1 ? draw(random, 1, 2)
                                   : draw(random, 5, 12);
        // Different titles in random order: the first `count` steps of a Fisher-Yates shuffle.
        std::array<int, sample_titles.size()> order{};
        std::iota(order.begin(), order.end(), 0);
        const int last = static_cast<int>(order.size()) - 1;
        for (int i = 0; i < count; ++i) {
            std::swap(order[static_cast<std::size_t>(i)],
                      order[static_cast<std::size_t>(draw(random, i, last))]);
            const long offset = std::uniform_int_distribution<long>(0, day_span)(random);
            records.push_back(
                {sample_titles[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])],
                 sample_students[s].name,
                 store::format_date_time(store::add_days(sample_start, offset), "%d.%m.%Y")});
        }
    }
    return records;
}

}  // namespace orvelin::entry
