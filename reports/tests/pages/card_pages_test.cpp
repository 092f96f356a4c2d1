// The two report card pages as a PDF reader sees them.

#include "reports/card_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/file_io.h"
#include "reports/card_figures.h"
#include "reports/pdf/pdf_error.h"
#include "reports/tests/pages/pages_fixture.h"
#include "reports/text_case.h"

namespace orvelin::reports::testing {
namespace {

// Writes cards with karne_pdf_yaz from figures made by hand, and with bireysel_karne_olustur from
// a real workbook, then reads the pages back and compares texts, places, faces and pixel colours.
// sample_figures() is the base case, of which single tests change a field or two;
// class_of_twenty() gives records for the workbook. bar_height repeats the scaling of the bars, so
// labels and bars are checked against one rule. The workbook has to be written before a card is
// built from it, and the clock set where the twelve-month window matters. Failing cards must leave
// no file.
constexpr double y_tablo = H - 220;
// Handed straight to karne_pdf_yaz, so page one must print 05.03.2026 09:07 whatever the clock
// says.
const store::DateTime stamp{2026, 3, 5, 9, 7, 0};

// 23 records among 20 students; the student has 3 of them, the best has 7; the largest
// monthly count is 7.
KarneVerileri sample_figures() {
    KarneVerileri k;
    k.ogrenci_adi = "Ali Yilmaz";
    // The average 1.15 is printed twice with different rounding. As a double it lies just below
    // 1.15, so the table's one decimal gives 1.1, while the label over the bar is expected as 1.2.
    // Using one formatter for both would break a check.
    k.sinif_ort = 23.0 / 20.0;
    k.en_cok = 7;
    // The divisor for the bar heights. It equals en_cok here, so the third bar has the full
    // height.
    k.max_val = 7;
    k.senin_skor = 3;
    k.sira = 4;
    k.toplam_ogr_sayisi = 20;
    k.not_var = true;
    // Printed as a whole number of books: 3.5 appears as 4 in the note.
    k.kisi_basi_hedef = 3.5;
    // Long enough to wrap, with the second line starting at "zirveye".
    k.yorum = "Harika gidiyorsun! Hedefe çok az kaldı, bir iki kitap daha seni zirveye taşıyacak.";
    // One count for each name in ay_adlari, oldest month first. They add up to 19 and not to
    // senin_skor: the pages draw each figure as given and do not check one against another.
    k.aylik_veriler = {0, 1, 2, 7, 3, 0, 0, 5, 0, 0, 0, 1};
    k.ay_adlari = {"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                   "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
    k.max_ay = 7;
    return k;
}

// Height in points of a bar standing on y = 350, with 130 as the full scale: 3 of 7 gives 3 / 7 *
// 130 = 55.7. max_val must not be 0.
double bar_height(double value, double max_val) { return value / max_val * 130; }

class CardPagesTest : public PagesTest {};

TEST_F(CardPagesTest, PageOneShowsEveryTextWhereAndHowTheLayoutSays) {
    KarneVerileri k = sample_figures();
    karne_pdf_yaz(k, "kart.pdf", stamp, fonts().set);
    PdfWords pdf("kart.pdf");
    ASSERT_EQ(pdf.page_count(), 2u);
    // Labels stand 5 above the bar tops, hence 355 plus the height further down: 410.7 for the
    // student's 3 and 485 for the best reader's 7.
    const double h0 = bar_height(3, 7), h1 = bar_height(1.15, 7), h2 = 130;
    expect_all_placed(
        pdf, 0,
        {
            {"Oluşturulma: 05.03.2026 09:07", Anchor::right, W - 50, H - 45, Face::regular, 8},
            {"ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ", Anchor::centre, W / 2, H - 85, Face::bold, 22},
            {"ÖĞRENCİ ADI: ALI YILMAZ", Anchor::left, 60, H - 135, Face::bold, 14},
            {"SINIF SIRALAMASI: 4 / 20", Anchor::left, 60, H - 160, Face::bold, 14},
            {"Değerlendirme Kriteri", Anchor::left, 75, y_tablo + 12, Face::bold, 11},
            {"Öğrenci Verisi", Anchor::centre, 300, y_tablo + 12, Face::bold, 11},
            {"Sınıf Ortalaması", Anchor::centre, 460, y_tablo + 12, Face::bold, 11},
            {"Toplam Okunan Kitap Sayısı", Anchor::left, 75, y_tablo - 22, Face::regular, 11},
            {"3 Adet", Anchor::centre, 300, y_tablo - 22, Face::regular, 11},
            {"1.1 Adet", Anchor::centre, 460, y_tablo - 22, Face::regular, 11},
            {"Genel Başarı Sıralaması", Anchor::left, 75, y_tablo - 57, Face::regular, 11},
            {"4. Sırada", Anchor::centre, 300, y_tablo - 57, Face::regular, 11},
            {"-", Anchor::centre, 460, y_tablo - 57, Face::regular, 11},
            {"OKUMA PERFORMANS ANALİZ GRAFİĞİ", Anchor::centre, W / 2, 510, Face::bold, 14},
            {"3", Anchor::centre, 180, 355 + h0, Face::bold, 10},
            {"1.2", Anchor::centre, 300, 355 + h1, Face::bold, 10},
            {"7", Anchor::centre, 420, 355 + h2, Face::bold, 10},
            {"Sen", Anchor::centre, 180, 330, Face::regular, 10},
            {"Sınıf Ort.", Anchor::centre, 300, 330, Face::regular, 10},
            {"En Çok", Anchor::centre, 420, 330, Face::regular, 10},
            {"ÖĞRETMENİN ÖĞRENCİYE NOTU", Anchor::centre, W / 2, 157, Face::bold, 10},
            {"Yıl sonu hedefimiz: 4 kitap. Senin okuduğun: 3 kitap.", Anchor::left, 75, 130,
             Face::regular, 10},
            {"DEĞERLENDİRME: ", Anchor::left, 75, 105, Face::bold, 10},
            {"Harika gidiyorsun! Hedefe çok az kaldı, bir iki kitap daha seni", Anchor::left, 175,
             105, Face::regular, 10},
            {"zirveye taşıyacak.", Anchor::left, 175, 91, Face::regular, 10},
        });
    // The line break shows that the title is extracted as one whole line with nothing run on to
    // its end.
    EXPECT_NE(page_text("kart.pdf", 1).find("ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ\n"),
              std::string::npos);
    EXPECT_EQ(run_command("qpdf --check kart.pdf").status, 0);
}

TEST_F(CardPagesTest, BarsRiseToTheirValueOverTheLargestCount) {
    karne_pdf_yaz(sample_figures(), "kart.pdf", stamp, fonts().set);
    struct Bar {
        double left, height, r, g, b;
    };
    // Left edge, height and fill colour for the student, the class average and the best reader.
    const Bar bars[] = {{150, bar_height(3, 7), 0, 0.5, 0},
                        {270, bar_height(1.15, 7), 0.5, 0.5, 0.5},
                        {390, 130, 1, 0.7, 0}};
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.left);
        // Probes 2.5 below the expected top and then 2.5 above it, so a height further off than
        // that fails. For the first bar these are y = 403.2 and 408.2. Staying 5 from the left
        // edge keeps clear of the label, which is centred 30 from it.
        EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 1, bar.left + 5, 350 + bar.height - 2.5),
                                bar.r, bar.g, bar.b));
        EXPECT_TRUE(
            near_colour(pixel_at("kart.pdf", 1, bar.left + 5, 350 + bar.height + 2.5), 1, 1, 1));
        // The outline in dark grey along the bar's left side.
        EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 1, bar.left, 355), 0.4, 0.4, 0.4, 12));
    }
}

TEST_F(CardPagesTest, PageTwoShowsTheMonthlyChart) {
    karne_pdf_yaz(sample_figures(), "kart.pdf", stamp, fonts().set);
    PdfWords pdf("kart.pdf");
    std::vector<Placed> expected = {
        {"AYLIK OKUMA GELİŞİM ANALİZİ", Anchor::centre, W / 2, H - 80, Face::bold, 18},
        {pdf::hazirlayan_satiri, Anchor::centre, W / 2, 45, Face::regular, 8},
        {std::string(pdf::telif_satiri) + " - Sayfa 2", Anchor::centre, W / 2, 35, Face::regular,
         8},
    };
    // Six lines split the scale into fifths: 0, 1.4, 2.8, 4.2, 5.6 and 7. The labels drop the
    // fraction and do not round, so 2.8 reads 2 and 5.6 reads 5.
    const char* grid[] = {"0", "1", "2", "4", "5", "7"};  // largest monthly count 7
    for (int i = 0; i < 6; ++i) {
        // Lines are 50 apart from y = 420 to 670. The baseline is 3 lower, which puts the digits
        // about level with the line.
        expected.push_back({grid[i], Anchor::right, 70, 420 + 50.0 * i - 3, Face::regular, 8});
    }
    const char* months[] = {"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                            "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
    for (int i = 0; i < 12; ++i) {
        expected.push_back({months[i], Anchor::centre, 80 + 40.0 * i, 400, Face::bold, 9});
    }
    // PdfWords counts pages from 0, page_text and pixel_at from 1, so 1 here and 2 in the pixel
    // checks both mean the second page.
    expect_all_placed(pdf, 1, expected);
    // Nothing of page 1 is repeated.
    EXPECT_TRUE(pdf.find_all(1, "ÖĞRENCİ").empty());

    // Points: a month of 7 at the top of the axis, months of 0 on the x axis, 5 at 5/7.
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 2, 200, 670), 0.18, 0.49, 0.2));
    // A point lies at x = 80 + 40 * index and y = 420 + 250 * count / 7. July, index 3 with 7
    // records, gives (200, 670); April, index 0 with none, gives this point.
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 2, 80, 420), 0.18, 0.49, 0.2));
    // November has index 7 and 5 records: x = 80 + 280 = 360 and y = 420 + 178.6 = 598.6.
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 2, 360, 420 + 250.0 * 5 / 7), 0.18, 0.49, 0.2));
    // Blank 8 points higher, so the green does not simply fill the area around the point.
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 2, 360, 420 + 250.0 * 5 / 7 + 8), 1, 1, 1));
    // A grid line in light grey between the points, the page frame in dark green.
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 2, 500, 570.1), 0.8, 0.8, 0.8, 30));
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 2, 20, 400), 0, 0.3, 0));
}

// A name too long for its line is drawn smaller, down to 9 pt, and below that cut with "…":
// the line never runs past the page's content frame, and the rank line keeps its size.
TEST_F(CardPagesTest, ALongNameShrinksToItsFrameAndIsThenCut) {
    // A name, and whether it is still too wide at the smallest size and has to be cut.
    struct Case {
        std::string name;
        bool cut;
    };
    const Case cases[] = {
        {"Ayşe Nur Karadenizli Yıldırımoğlu Gümüşhaneli", false},
        {long_name, true},
    };
    // Counts characters and not bytes: in UTF-8 the bytes of the form 10xxxxxx continue a
    // character, so leaving them out counts each character once.
    const auto characters = std::count_if(long_name.begin(), long_name.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    });
    // Guards the case itself: a long_name shortened until it fits would no longer test the cut.
    ASSERT_EQ(characters, 113);
    for (const auto& [name, cut] : cases) {
        SCOPED_TRACE(name);
        KarneVerileri k = sample_figures();
        k.ogrenci_adi = name;
        karne_pdf_yaz(k, "kart.pdf", stamp, fonts().set);
        PdfWords pdf("kart.pdf");
        Line line = line_at(pdf, 0, H - 135);
        EXPECT_NEAR(line.where.left, 60, 0.5);
        EXPECT_LE(line.where.right, W - 60 + 0.5);
        // Below 13.8 shows that the text shrank from its usual 14, above 8.8 that it stopped at 9;
        // each bound leaves 0.2 for inexact reading.
        EXPECT_LT(line.where.size, 13.8);
        EXPECT_GT(line.where.size, 8.8);
        const std::string whole = "ÖĞRENCİ ADI: " + unicode_upper(name);
        // Has to run before the comparisons below, which need line.text without its ellipsis.
        EXPECT_EQ(drop_ellipsis(line.text), cut);
        if (cut) {
            // A name is cut only once the size has reached its minimum, so a cut line is at 9 pt.
            EXPECT_NEAR(line.where.size, 9, 0.2);
            EXPECT_TRUE(whole.starts_with(line.text)) << line.text;
            // size() counts bytes, and letters such as Ğ take two, so 60 is a loose lower bound.
            EXPECT_GT(line.text.size(), 60u);  // cut at the frame, not long before it
        } else {
            EXPECT_EQ(line.text, whole);
        }
        expect_placed(pdf, 0,
                      {"SINIF SIRALAMASI: 4 / 20", Anchor::left, 60, H - 160, Face::bold, 14});
        EXPECT_EQ(run_command("qpdf --check kart.pdf").status, 0);
    }
}

TEST_F(CardPagesTest, WithoutNoteNothingStandsBelowTheBarNames) {
    KarneVerileri k = sample_figures();
    k.not_var = false;
    karne_pdf_yaz(k, "kart.pdf", stamp, fonts().set);
    PdfWords pdf("kart.pdf");
    // 330 is the baseline of the names under the bars; the note's first text would stand at 157.
    EXPECT_NEAR(lowest_baseline(pdf, 0), 330, 0.5);
    EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 1, 300, 160), 1, 1, 1));
}

TEST_F(CardPagesTest, AOneLineCommentLeavesTheSecondLineEmpty) {
    KarneVerileri k = sample_figures();
    k.yorum = "Yıl sonu hedefini tam isabetle yakaladın. Tebrikler!";
    karne_pdf_yaz(k, "kart.pdf", stamp, fonts().set);
    PdfWords pdf("kart.pdf");
    expect_placed(pdf, 0, {k.yorum, Anchor::left, 175, 105, Face::regular, 10});
    // A wrapped comment would put its second line at 91, so 105 shows that there is none.
    EXPECT_NEAR(lowest_baseline(pdf, 0), 105, 0.5);
}

TEST_F(CardPagesTest, CardWithoutAnyRecordInTheClassDrawsFlatBars) {
    KarneVerileri k;  // what the figures are when veriler holds no record
    k.ogrenci_adi = "Can";
    // Keeps the divisor above 0 when the largest count is 0: the heights come to 0 / 1 * 130 = 0
    // instead of 0 / 0.
    k.max_val = 1;
    k.ay_adlari = sample_figures().ay_adlari;
    karne_pdf_yaz(k, "kart.pdf", stamp, fonts().set);
    PdfWords pdf("kart.pdf");
    expect_all_placed(pdf, 0,
                      {
                          {"SINIF SIRALAMASI: 0 / 0", Anchor::left, 60, H - 160, Face::bold, 14},
                          {"0 Adet", Anchor::centre, 300, y_tablo - 22, Face::regular, 11},
                          {"0.0 Adet", Anchor::centre, 460, y_tablo - 22, Face::regular, 11},
                          {"0. Sırada", Anchor::centre, 300, y_tablo - 57, Face::regular, 11},
                          {"0", Anchor::centre, 180, 355, Face::bold, 10},
                          {"0.0", Anchor::centre, 300, 355, Face::bold, 10},
                          {"0", Anchor::centre, 420, 355, Face::bold, 10},
                      });
    // Flat bars: white just above the axis.
    for (double x : {160.0, 280.0, 400.0}) {
        EXPECT_TRUE(near_colour(pixel_at("kart.pdf", 1, x, 352.5), 1, 1, 1)) << x;
    }
    // With no record in any month the axis still ends at 5, so the scale never divides by 0. The
    // label sits 3 below the top line at 670.
    expect_placed(pdf, 1, {"5", Anchor::right, 70, 417 + 250, Face::regular, 8});
}

TEST_F(CardPagesTest, ACardIsWrittenWhollyOrNotAtAll) {
    std::filesystem::create_directory("karneler");
    { std::ofstream("karneler/Ali_Karne.pdf") << "eski"; }
    // A missing folder is an error and is not created on the way.
    EXPECT_THROW(karne_pdf_yaz(sample_figures(), "yok/Ali_Karne.pdf", stamp, fonts().set),
                 FileError);
    EXPECT_FALSE(std::filesystem::exists("yok"));
    // The path already holds a file that is no PDF, so the qpdf check passes only if the new card
    // has replaced it.
    karne_pdf_yaz(sample_figures(), "karneler/Ali_Karne.pdf", stamp, fonts().set);
    EXPECT_EQ(run_command("qpdf --check karneler/Ali_Karne.pdf").status, 0);
    // One entry, the card itself: a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("karneler"),
                            std::filesystem::directory_iterator()),
              1);
}

// The card builder with a real workbook: figures read afresh, written to the given path.

std::vector<Record> class_of_twenty() {
    // 23 records among 20 students: Ali Yilmaz 3, Can 2, 18 others 1 each.
    std::vector<Record> r = {{"K1", "Ali Yilmaz", "16.04.2025"},
                             {"K2", "Ali Yilmaz", "15.04.2025"},
                             {"K3", "Ali Yilmaz", "03.03.2026"},
                             {"K4", "Can", "01.01.2026"},
                             {"K5", "Can", "02.01.2026"}};
    // All 18 share the book K and still count one each, as records are counted by student and not
    // by book.
    for (int i = 0; i < 18; ++i) r.push_back({"K", "Öğrenci " + std::to_string(i), "01.02.2026"});
    return r;
}

TEST_F(CardPagesTest, BuildsTheCardFromTheWorkbook) {
    // Fixes the time the card builder takes from the clock, which decides both the printed stamp
    // and the last month of the chart. It holds until the clock is set again below.
    set_clock_for_testing([] { return DateTime{2026, 3, 15, 10, 0, 0}; });
    write_workbook(class_of_twenty());
    // The target of 100 is for the whole class: divided by 20 students it gives the 5 books of the
    // note. Ali Yilmaz has the most records, so the rank is 1 and 3 is the full bar height; the
    // average's label then stands at 355 + 1.15 / 3 * 130 = 404.8.
    bireysel_karne_olustur("Ali Yilmaz", "Ciktilar/ali.pdf", "100", fonts().set);
    PdfWords pdf("Ciktilar/ali.pdf");
    expect_all_placed(
        pdf, 0,
        {
            {"Oluşturulma: 15.03.2026 10:00", Anchor::right, W - 50, H - 45, Face::regular, 8},
            {"ÖĞRENCİ ADI: ALI YILMAZ", Anchor::left, 60, H - 135, Face::bold, 14},
            {"SINIF SIRALAMASI: 1 / 20", Anchor::left, 60, H - 160, Face::bold, 14},
            {"1.1 Adet", Anchor::centre, 460, y_tablo - 22, Face::regular, 11},
            {"1.2", Anchor::centre, 300, 355 + 1.15 / 3 * 130, Face::bold, 10},
            {"Yıl sonu hedefimiz: 5 kitap. Senin okuduğun: 3 kitap.", Anchor::left, 75, 130,
             Face::regular, 10},
        });
    // The window of 15 March 2026 10:00 runs from April 2025 to March 2026; the record of
    // 15.04.2025 falls before its start, the one of 16.04.2025 inside.
    expect_placed(pdf, 1, {"Apr", Anchor::centre, 80, 400, Face::bold, 9});
    expect_placed(pdf, 1, {"Mar", Anchor::centre, 520, 400, Face::bold, 9});
    // April has one record inside the window, and the axis ends at 5 although no month exceeds 1,
    // so the point is at 420 + 250 * 1 / 5 = 470. Counting 15.04.2025 too would lift it to 520.
    EXPECT_TRUE(near_colour(pixel_at("Ciktilar/ali.pdf", 2, 80, 470), 0.18, 0.49, 0.2));
    // Blank just above and to the right, since the line falls from April to May, which has no
    // records.
    EXPECT_TRUE(near_colour(pixel_at("Ciktilar/ali.pdf", 2, 84, 478), 1, 1, 1));

    // On the 31st, stepping back by months meets months without such a day; the window must still
    // run from February to January.
    set_clock_for_testing([] { return DateTime{2026, 1, 31, 12, 0, 0}; });
    bireysel_karne_olustur("Ali Yilmaz", "Ciktilar/ali.pdf", "100", fonts().set);
    // Needs a new reader, as the card was written again to the same path.
    PdfWords later("Ciktilar/ali.pdf");
    expect_placed(later, 1, {"Feb", Anchor::centre, 80, 400, Face::bold, 9});
    expect_placed(later, 1, {"Jan", Anchor::centre, 520, 400, Face::bold, 9});
}

TEST_F(CardPagesTest, AListedStudentWithoutRecordsGetsACardWithRankZero) {
    write_workbook(class_of_twenty());
    // Zeynep has no record, so the rank is 0 while the class total stays at 20.
    bireysel_karne_olustur("Zeynep", "Ciktilar/z.pdf", "", fonts().set);
    PdfWords pdf("Ciktilar/z.pdf");
    expect_all_placed(pdf, 0,
                      {
                          {"ÖĞRENCİ ADI: ZEYNEP", Anchor::left, 60, H - 135, Face::bold, 14},
                          {"SINIF SIRALAMASI: 0 / 20", Anchor::left, 60, H - 160, Face::bold, 14},
                          {"0 Adet", Anchor::centre, 300, y_tablo - 22, Face::regular, 11},
                          {"0. Sırada", Anchor::centre, 300, y_tablo - 57, Face::regular, 11},
                          {"0", Anchor::centre, 180, 355, Face::bold, 10},
                      });
    EXPECT_NEAR(lowest_baseline(pdf, 0), 330, 0.5);  // empty target: no note
}

TEST_F(CardPagesTest, FontsThatCannotBeLoadedFailTheCardSilentlyAtFirstUse) {
    write_workbook(class_of_twenty());
    // Each path leads into a folder that does not exist. Loading does not throw for that; the set
    // just lacks the fonts, and the error comes when the card first asks for one.
    const pdf::ReportFonts none = pdf::load_report_fonts(
        [&](const std::string& relative) { return dir().string() + "/yok/" + relative; });
    ::testing::internal::CaptureStdout();
    try {
        bireysel_karne_olustur("Can", "Ciktilar/can.pdf", "100", none.set);
        // ADD_FAILURE carries on, where FAIL would return and leave the capture of stdout open.
        ADD_FAILURE() << "card without fonts";
    } catch (const pdf::PdfError& e) {
        EXPECT_NE(std::string(e.what()).find("Arial-Custom"), std::string::npos) << e.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The missing font stops the card while it is being drawn, before a save could create the
    // file.
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/can.pdf"));
}

TEST_F(CardPagesTest, AWorkbookThatCannotBeReadFailsBeforeAnythingIsWritten) {
    { std::ofstream(store::file_path) << "not a workbook"; }
    // The kind of exception is left open; what counts is that the workbook is read before the
    // card's file is begun.
    EXPECT_ANY_THROW(bireysel_karne_olustur("Can", "Ciktilar/can.pdf", "100", fonts().set));
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/can.pdf"));
}

}  // namespace
}  // namespace orvelin::reports::testing
