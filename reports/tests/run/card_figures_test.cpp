/*
 * Checks the figures, texts and line breaks of a student's card against tables built in memory,
 * with no workbook or system clock involved. Small builders put together a sheet of records,
 * compute_card_figures turns it into a KarneVerileri for one student, target and moment, and the
 * tests compare its fields and the texts its methods derive from them. The expected values pin
 * down details that are easy to change by accident: how ties round, which records fall in the
 * twelve months, and where a comment wraps.
 */
#include "reports/card_figures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "store/store_error.h"

namespace orvelin::reports {
namespace {

using store::Cell;
using store::DateTime;
using store::SheetTable;

// With this moment the twelve months run from April 2025 at index 0 to March 2026 at index 11, and
// the window opens on 15 April 2025 at 10:00. Month indexes and default dates below depend on it.
const DateTime kNow{2026, 3, 15, 10, 0, 0};

const std::string kAsti =
    "Hedefini 0 kitapla aşarak harika bir başarıya imza attın. Gerçek bir kitap kurduyuz!";
// Expected comments from the target met exactly down to the largest shortfall. The TeacherNote
// cases place 20 percent short in kAz, 50 in kOrta and 60 in kCok.
const std::string kTam = "Yıl sonu hedefini tam isabetle yakaladın. Tebrikler!";
const std::string kAz =
    "Harika gidiyorsun! Hedefe çok az kaldı, bir iki kitap daha seni zirveye taşıyacak.";
const std::string kOrta = "Gayretin sonuç veriyor. Okuma temponu korursan hedefe ulaşırsın!";
const std::string kCok =
    "Harekete geçme vakti! Kitapların dünyası seni bekliyor, haydi biraz hızlanalım.";

// Comment for a score above the target; `fark` is the surplus as already rounded text, so a case
// states the rounding it expects.
std::string asti(const std::string& fark) {
    return "Hedefini " + fark +
           " kitapla aşarak harika bir başarıya imza attın. Gerçek bir kitap kurduyuz!";
}

// The column order matters: add() fills its cells by position as title, reader, date.
SheetTable veriler() {
    SheetTable t;
    t.sheet_name = "veriler";
    t.columns = {"kitaplar", "okuyanlar", "tarih"};
    return t;
}

// The default date lies in the last month of kNow's window. Passing store::Missing as the student
// makes a record without a reader.
void add(SheetTable& t, Cell student, Cell date = std::string("01.03.2026")) {
    t.records.push_back({std::string("Kitap"), std::move(student), std::move(date)});
}

void add_times(SheetTable& t, const std::string& student, int times,
               const std::string& date = "01.03.2026") {
    for (int i = 0; i < times; ++i) add(t, student, date);
}

// `score` records of Ali and one record of each of `others` other students.
SheetTable class_of(int score, int others) {
    // A score of 0 leaves Ali out of the table altogether, so the class then has `others`
    // students, not `others` + 1. The per-student targets expected in TeacherNote rely on this.
    SheetTable t = veriler();
    add_times(t, "Ali", score);
    for (int i = 0; i < others; ++i) add(t, "Öğrenci " + std::to_string(i));
    return t;
}

// Three readers, one record without a reader, one with a date that does not exist.
SheetTable mixed_class() {
    // Gives Ali 3 records, Can 2 and Deniz 1. The one without a reader counts for nobody, so the
    // average is 6 / 3 = 2.0.
    SheetTable t = veriler();
    add(t, std::string("Ali"), std::string("02.03.2026"));
    add(t, std::string("Can"));
    add(t, std::string("Ali"), std::string("31.02.2026"));  // no such date
    add(t, std::string("Deniz"));
    add(t, std::string("Ali"), std::string("10.01.2026"));
    add(t, std::string("Can"));
    add(t, store::Missing{});
    return t;
}

// What a card prints of its student beside the class: the score, the rank among how many
// students, the class's highest score, the top of the bar chart and these figures' texts.
struct PrintedFigures {
    int score = 0, rank = 0, students = 0;
    // Stays empty when nobody has records, which is distinct from a highest score of 0, although
    // its printed text is "0" then.
    std::optional<int> most;
    double bar_top = 0;
    std::string score_text, table_average, bar_average, most_text;
    bool operator==(const PrintedFigures&) const = default;
    // Lets a failed comparison show the figures in readable form.
    friend std::ostream& operator<<(std::ostream& out, const PrintedFigures& f) {
        return out << "score " << f.score << ", rank " << f.rank << " of " << f.students
                   << ", most " << (f.most ? std::to_string(*f.most) : "none") << ", bar top "
                   << f.bar_top << ", texts " << f.score_text << " / " << f.table_average << " / "
                   << f.bar_average << " / " << f.most_text;
    }
};

PrintedFigures printed(const KarneVerileri& k) {
    // Filled by position, so the order here must follow the fields of PrintedFigures; two ints
    // swapped would still compile.
    return {k.senin_skor,    k.sira,         k.toplam_ogr_sayisi,      k.en_cok,
            k.max_val,       k.skor_metni(), k.ortalama_tablo_metni(), k.ortalama_bar_metni(),
            k.en_cok_metni()};
}

// An empty class still gets a bar chart top of 1 and an average printed as "0.0", though there is
// no highest score and no one to divide by.
TEST(CardFigures, PrintedFiguresOfAClass) {
    const struct {
        const char* what;
        SheetTable table;
        PrintedFigures expected;
    } cases[] = {
        {"three readers", mixed_class(), {3, 1, 3, 3, 3, "3", "2.0", "2.0", "3"}},
        {"nobody has records", veriler(), {0, 0, 0, std::nullopt, 1, "0", "0.0", "0.0", "0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printed(compute_card_figures(c.table, "Ali", "100", kNow)), c.expected) << c.what;
    }
}

TEST(CardFigures, ReadersInOrderAndMonths) {
    const SheetTable t = mixed_class();
    // The readers come out by falling count, which differs from the order of neither names nor
    // first records here; the counts 3, 2, 1 are what is checked.
    KarneVerileri k = compute_card_figures(t, "Ali", "100", kNow);
    EXPECT_EQ(k.ogrenci_adi, "Ali");
    ASSERT_EQ(k.tum_okumalar.size(), 3u);
    EXPECT_EQ(std::get<std::string>(k.tum_okumalar[0].value), "Ali");
    EXPECT_EQ(k.tum_okumalar[0].count, 3);
    EXPECT_EQ(k.tum_okumalar[1].count, 2);
    EXPECT_EQ(k.tum_okumalar[2].count, 1);
    // The record with the unreadable date counts in the score but not in the months.
    std::array<int, 12> months{};
    months[9] = 1;   // January 2026
    months[11] = 1;  // March 2026
    EXPECT_EQ(k.aylik_veriler, months);
}

// Equal scores share a rank and the next one skips ahead: B and C are both 2nd, so D is 4th. A
// student without records gets rank 0 and does not raise the number of students. Names match by
// exact case, so "a" is not "A".
TEST(CardFigures, CompetitionRanks) {
    SheetTable t = veriler();
    add_times(t, "A", 7);
    add_times(t, "B", 5);
    add_times(t, "C", 5);
    add_times(t, "D", 3);
    struct Case {
        std::string name;
        int score, rank;
    };
    for (const Case& c : std::vector<Case>{
             {"A", 7, 1}, {"B", 5, 2}, {"C", 5, 2}, {"D", 3, 4}, {"E", 0, 0}, {"a", 0, 0}}) {
        SCOPED_TRACE(c.name);
        KarneVerileri k = compute_card_figures(t, c.name, "", kNow);
        EXPECT_EQ(k.senin_skor, c.score);
        EXPECT_EQ(k.sira, c.rank);
        EXPECT_EQ(k.toplam_ogr_sayisi, 4);
    }
}

TEST(CardFigures, TeacherNote) {
    struct Case {
        int score, others;
        std::string hedef;
        bool note;
        double kisi_basi;
        std::string sentence, yorum;
    };
    // Halves are written as the even neighbour: the target 12.5 reads 12, a surplus of 13 - 12.5 =
    // 0.5 reads "0" and 14 - 12.5 = 1.5 reads "2". The surplus comes from the unrounded target; 14
    // - 12 would also give 2, but 13 - 12 would give 1. Text that is not one whole number gives no
    // note, and neither does a number whose share is too large for a double, such as the 400-digit
    // ones.
    const std::vector<Case> cases = {
        // 100 among 8 students: 12.5 each, written 12.
        {13, 7, "100", true, 12.5, "Yıl sonu hedefimiz: 12 kitap. Senin okuduğun: 13 kitap.",
         asti("0")},
        {14, 7, "100", true, 12.5, "Yıl sonu hedefimiz: 12 kitap. Senin okuduğun: 14 kitap.",
         asti("2")},
        // 100 among 10 students: shortfalls of exactly 20, 50 and 60 percent.
        {10, 9, "100", true, 10, "Yıl sonu hedefimiz: 10 kitap. Senin okuduğun: 10 kitap.", kTam},
        {8, 9, "100", true, 10, "Yıl sonu hedefimiz: 10 kitap. Senin okuduğun: 8 kitap.", kAz},
        {5, 9, "100", true, 10, "Yıl sonu hedefimiz: 10 kitap. Senin okuduğun: 5 kitap.", kOrta},
        {4, 9, "100", true, 10, "Yıl sonu hedefimiz: 10 kitap. Senin okuduğun: 4 kitap.", kCok},
        {0, 9, "0", true, 0, "Yıl sonu hedefimiz: 0 kitap. Senin okuduğun: 0 kitap.", kTam},
        {3, 9, "0", true, 0, "Yıl sonu hedefimiz: 0 kitap. Senin okuduğun: 3 kitap.", asti("3")},
        {0, 1, "-6", true, -6, "Yıl sonu hedefimiz: -6 kitap. Senin okuduğun: 0 kitap.", asti("6")},
        {0, 3, "-0", true, 0, "Yıl sonu hedefimiz: 0 kitap. Senin okuduğun: 0 kitap.", kTam},
        {3, 0, " \t12 \n", true, 12, "Yıl sonu hedefimiz: 12 kitap. Senin okuduğun: 3 kitap.",
         kCok},
        // A paste can bring Unicode spaces (no-break, ideographic) around the number.
        {3, 0, "\u00A012\u3000\u2009", true, 12,
         "Yıl sonu hedefimiz: 12 kitap. Senin okuduğun: 3 kitap.", kCok},
        {3, 0, "\u00A0\u202F", false, 0, "", ""},
        {3, 0, "1\u00A02", false, 0, "", ""},
        {3, 0, "+12", true, 12, "Yıl sonu hedefimiz: 12 kitap. Senin okuduğun: 3 kitap.", kCok},
        {3, 0, "0012", true, 12, "Yıl sonu hedefimiz: 12 kitap. Senin okuduğun: 3 kitap.", kCok},
        {3, 0, "12.5", false, 0, "", ""},
        {3, 0, "abc", false, 0, "", ""},
        {3, 0, "", false, 0, "", ""},
        {3, 0, "   ", false, 0, "", ""},
        {3, 0, "-", false, 0, "", ""},
        {3, 0, "1e3", false, 0, "", ""},
        {3, 0, "1 000", false, 0, "", ""},
        {3, 0, "12a", false, 0, "", ""},
        {3, 0, "\u0661\u0662", false, 0, "", ""},  // digits of another script
        {3, 0, "1" + std::string(400, '0'), false, 0, "", ""},
        {3, 0, "-" + std::string(400, '9'), false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score) + ", target '" + c.hedef + "'");
        KarneVerileri k = compute_card_figures(class_of(c.score, c.others), "Ali", c.hedef, kNow);
        EXPECT_EQ(k.not_var, c.note);
        // Without a note the target, sentence and comment are left unchecked.
        if (!c.note) continue;
        EXPECT_EQ(k.kisi_basi_hedef, c.kisi_basi);
        EXPECT_EQ(k.not_cumlesi(), c.sentence);
        EXPECT_EQ(k.yorum, c.yorum);
    }
}

TEST(CardFigures, TargetDividedAsWholeNumbers) {
    // Targets beyond a double's 53 bits are divided first and rounded once; rounding the
    // target to a double before dividing gives a different last digit for these.
    KarneVerileri k = compute_card_figures(class_of(1, 18), "Ali", "74187060866652760", kNow);
    // 19 students share it: 19 × 3904582150876461 is one less than the target, so the quotient
    // lies 1/19 above a whole number and rounds down to it.
    EXPECT_EQ(k.kisi_basi_hedef, 3904582150876461.0);
    k = compute_card_figures(class_of(1, 2), "Ali", "10564285706793587091", kNow);
    // This target is also above the range of a signed 64-bit integer.
    EXPECT_EQ(k.kisi_basi_hedef, 3.521428568931196e+18);
    // Digits far beyond a double's precision, divided before rounding: 10^300 / 3.
    k = compute_card_figures(class_of(1, 2), "Ali", "1" + std::string(300, '0'), kNow);
    ASSERT_TRUE(k.not_var);
    // The whole part of 10^300 / 3 is 300 threes; strtod gives the double nearest to it.
    EXPECT_EQ(k.kisi_basi_hedef, std::strtod(std::string(300, '3').c_str(), nullptr));
    // A target above the largest double that still gives a per-student target that fits.
    const std::string above_max = "2" + std::string(308, '0');  // 2e308
    k = compute_card_figures(class_of(1, 3), "Ali", above_max, kNow);
    ASSERT_TRUE(k.not_var);
    // Four students share 2e308, and 5e307 fits in a double again.
    EXPECT_EQ(k.kisi_basi_hedef, 5e307);
    k = compute_card_figures(class_of(1, 0), "Ali", above_max, kNow);
    // With a single student the share is still 2e308, so the note is dropped and no infinite
    // target appears.
    EXPECT_FALSE(k.not_var);
}

TEST(CardFigures, CommentLines) {
    struct Case {
        std::string yorum;
        std::vector<std::string> lines;
    };
    const std::string ek = " kitapla aşarak harika bir başarıya imza attın.";
    // The break falls after 65 characters. With "0" the first line up to "Gerçek" has 64, with
    // "99" exactly 65, and with "100" it would have 66, so "Gerçek" moves down. The texts that
    // stay on one line are shorter than that limit.
    const std::vector<Case> cases = {
        {asti("0"), {"Hedefini 0" + ek + " Gerçek", "bir kitap kurduyuz!"}},
        {asti("99"), {"Hedefini 99" + ek + " Gerçek", "bir kitap kurduyuz!"}},
        {asti("100"), {"Hedefini 100" + ek, "Gerçek bir kitap kurduyuz!"}},
        {asti("999999999"), {"Hedefini 999999999" + ek, "Gerçek bir kitap kurduyuz!"}},
        {kTam, {kTam}},
        {kAz,
         {"Harika gidiyorsun! Hedefe çok az kaldı, bir iki kitap daha seni", "zirveye taşıyacak."}},
        {kOrta, {kOrta}},
        {kCok,
         {"Harekete geçme vakti! Kitapların dünyası seni bekliyor, haydi", "biraz hızlanalım."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yorum);
        KarneVerileri k;
        // The lines need nothing but the comment, so no figures are computed first.
        k.yorum = c.yorum;
        EXPECT_EQ(k.yorum_satirlari(), c.lines);
    }
}

TEST(CardFigures, WrapCountsCharactersAndCutsLongWords) {
    std::string sixty_five;
    // Each "ş" takes two bytes in UTF-8, so a wrap that counted bytes would cut this 65-character
    // word in half.
    for (int i = 0; i < 65; ++i) sixty_five += "ş";
    EXPECT_EQ(wrap_text(sixty_five, 65), std::vector<std::string>{sixty_five});
    // A word of 67 letters is cut at 65, and its last two letters share the next line with the
    // word that follows.
    EXPECT_EQ(wrap_text(sixty_five + "ğü a", 65), (std::vector<std::string>{sixty_five, "ğü a"}));
    // A word that fits on a line of its own moves there whole; it is not split to fill the space
    // after "a".
    EXPECT_EQ(wrap_text("a " + sixty_five, 65), (std::vector<std::string>{"a", sixty_five}));
    EXPECT_EQ(wrap_text("", 65), std::vector<std::string>{});
    // "ab cd" fills the width exactly, and the two blanks at the break are dropped.
    EXPECT_EQ(wrap_text("ab cd  ef", 5), (std::vector<std::string>{"ab cd", "ef"}));
}

TEST(CardFigures, MonthWindow) {
    SheetTable t = veriler();
    // Seen from kNow, the 14th and 15th of April fall before the window and the 16th and 30th
    // inside it. 31.03.2026 is later than kNow but still in its month, so it counts; 01.04.2026
    // and 01.01.2027 do not, and must not land in the April or January of the window.
    for (const char* date : {"14.04.2025", "15.04.2025", "16.04.2025", "30.04.2025", "5.9.2025",
                             "31.03.2026", "01.04.2026", "01.01.2027"}) {
        add(t, std::string("Ali"), std::string(date));
    }
    add(t, std::string("Can"), std::string("20.03.2026"));
    // A hand-edited date-time is taken at midnight: 15 April at noon is still the start day.
    add(t, std::string("Ali"), DateTime{2025, 4, 15, 12, 0, 0});
    add(t, std::string("Ali"), DateTime{2025, 5, 2, 23, 0, 0});

    KarneVerileri k = compute_card_figures(t, "Ali", "", kNow);
    EXPECT_EQ(k.son_bir_yil, (DateTime{2025, 4, 15, 10, 0, 0}));
    EXPECT_EQ(k.aylik_veriler, (std::array<int, 12>{2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(k.ay_adlari, (std::array<std::string, 12>{"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                                        "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"}));
    // The score ignores the window: eight text dates and two date-times, without Can's record.
    EXPECT_EQ(k.senin_skor, 10);

    // At exactly midnight a record of the start day counts.
    k = compute_card_figures(t, "Ali", "", DateTime{2026, 3, 15, 0, 0, 0});
    // The window now opens at midnight, so both records of 15 April join those of the 16th and
    // 30th.
    EXPECT_EQ(k.aylik_veriler[0], 4);

    // The end of a month clamps to the shorter month eleven months back.
    k = compute_card_figures(t, "Ali", "", DateTime{2026, 1, 31, 18, 30, 5});
    // Eleven months before 31 January 2026 would be 31 February 2025, hence the 28th; the time of
    // day is kept.
    EXPECT_EQ(k.son_bir_yil, (DateTime{2025, 2, 28, 18, 30, 5}));
    EXPECT_EQ(k.ay_adlari.front(), "Feb");
    EXPECT_EQ(k.ay_adlari.back(), "Jan");
}

TEST(CardFigures, MonthlyScaleAndGridLabels) {
    SheetTable t = veriler();
    add_times(t, "Ali", 5, "03.02.2026");
    KarneVerileri k = compute_card_figures(t, "Ali", "", kNow);
    EXPECT_EQ(k.max_ay, 5);
    // The scale runs from 0 to max_ay in five equal steps.
    EXPECT_EQ(k.izgara_etiketleri(), (std::array<std::string, 6>{"0", "1", "2", "3", "4", "5"}));

    add_times(t, "Ali", 7, "03.03.2026");
    k = compute_card_figures(t, "Ali", "", kNow);
    EXPECT_EQ(k.max_ay, 7);
    // Labels drop the fraction instead of rounding: fifths of 7 are 1.4, 2.8, 4.2 and 5.6, written
    // 1, 2, 4 and 5.
    EXPECT_EQ(k.izgara_etiketleri(), (std::array<std::string, 6>{"0", "1", "2", "4", "5", "7"}));

    add_times(t, "Ali", 6, "04.03.2026");
    k = compute_card_figures(t, "Ali", "", kNow);
    // March now holds 7 + 6 = 13; February's 5 are not added to it.
    EXPECT_EQ(k.izgara_etiketleri(), (std::array<std::string, 6>{"0", "2", "5", "7", "10", "13"}));
}

TEST(CardFigures, AverageForms) {
    struct Case {
        int records, students;
        std::string table, bar;
    };
    // The two texts round differently. 23 / 20 = 1.15 is stored slightly below that value, so the
    // table has 1.1, while the bar treats it as a tie and goes to the even 1.2. 21 / 20 = 1.05 is
    // stored slightly above, giving 1.1 in the table and 1.0 on the bar. 2.25 and 2.75 are exact
    // ties, and both texts agree.
    for (const Case& c : std::vector<Case>{{23, 20, "1.1", "1.2"},
                                           {21, 20, "1.1", "1.0"},
                                           {5, 2, "2.5", "2.5"},
                                           {9, 4, "2.2", "2.2"},
                                           {11, 4, "2.8", "2.8"},
                                           {7, 3, "2.3", "2.3"},
                                           {5, 1, "5.0", "5.0"}}) {
        SCOPED_TRACE(std::to_string(c.records) + " among " + std::to_string(c.students));
        // The others have one record each and Ali gets the rest: 23 among 20 means 4 for Ali and
        // 19 others.
        KarneVerileri k = compute_card_figures(
            class_of(c.records - (c.students - 1), c.students - 1), "Ali", "", kNow);
        EXPECT_EQ(k.ortalama_tablo_metni(), c.table);
        EXPECT_EQ(k.ortalama_bar_metni(), c.bar);
    }
}

TEST(CardFigures, NobodyHasRecords) {
    KarneVerileri k = compute_card_figures(veriler(), "Ali", "100", kNow);
    EXPECT_TRUE(k.tum_okumalar.empty());
    EXPECT_FALSE(k.sinif_ort.has_value());
    ASSERT_TRUE(k.not_var);
    // With nobody to share the target of 100, the per-student target is 1. A score of 0 is then
    // the full 100 percent short, hence kCok.
    EXPECT_EQ(k.kisi_basi_hedef, 1);
    EXPECT_EQ(k.not_cumlesi(), "Yıl sonu hedefimiz: 1 kitap. Senin okuduğun: 0 kitap.");
    EXPECT_EQ(k.yorum, kCok);
    EXPECT_EQ(k.aylik_veriler, (std::array<int, 12>{}));
    // The monthly scale does not go below 5, even without a single record.
    EXPECT_EQ(k.max_ay, 5);
}

TEST(CardFigures, MissingColumnsFail) {
    SheetTable no_date = veriler();
    // The third column still holds a readable date, so the failure shows that the date is found by
    // its exact header and not by its place.
    no_date.columns = {"kitaplar", "okuyanlar", "tarihler"};
    add(no_date, std::string("Ali"));
    EXPECT_THROW(compute_card_figures(no_date, "Ali", "100", kNow), store::StoreError);

    SheetTable one_column;
    one_column.sheet_name = "veriler";
    // Here the date column exists but there is none for the readers.
    one_column.columns = {"tarih"};
    one_column.records = {{std::string("01.01.2026")}};
    EXPECT_THROW(compute_card_figures(one_column, "Ali", "100", kNow), store::StoreError);
}

}  // namespace
}  // namespace orvelin::reports
