// The class ranking report and the card batch, run as the analysis run calls them.

#include "reports/ranking_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "reports/tests/pages/pages_fixture.h"
#include "tests/support/fake_window.h"

namespace orvelin::reports::testing {
namespace {

using orvelin::testing::BoxKind;
using orvelin::testing::FakeWindow;

// The stamp in the name is the same 05.03.2026 09:07 that the first test expects in print, so
// these tests depend on the run seeing that minute as the present.
const std::string ranking_file = "Ciktilar/Genel_Analiz_05_03_2026_0907.pdf";
// Tests compare the window's whole list of boxes with this single one, which also shows that no
// other box came up.
const orvelin::testing::Box success{BoxKind::info, "Başarılı",
                                    "Genel rapor ve profesyonel karneler oluşturuldu!"};

// `count` records for each of the students.
std::vector<Record> records_for(const std::vector<std::pair<std::string, int>>& counts) {
    std::vector<Record> r;
    for (const auto& [name, n] : counts) {
        // {"Ali", 2} gives "Kitap 0" and "Kitap 1", both on the same day. Titles differ within a
        // student but repeat between students.
        for (int i = 0; i < n; ++i) r.push_back({"Kitap " + std::to_string(i), name, "01.02.2026"});
    }
    return r;
}

// Every file below the working folder, as relative paths.
std::set<std::string> files_below(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        // Folders are not listed, so an empty folder goes unnoticed here and needs a check of its
        // own.
        if (e.is_regular_file()) out.insert(std::filesystem::relative(e.path(), dir).string());
    }
    return out;
}

class RankingReportTest : public PagesTest {};

// Rows are 25 pt apart, so the 25th stands 600 pt below the first, and the 26th has to open page 2
// at H - 80. In each row y is the lower edge of the band, with the text baseline 7 pt above it.
TEST_F(RankingReportTest, TwentySixStudentsFillPageOneAndStartPageTwo) {
    std::vector<std::pair<std::string, int>> counts;
    for (int i = 0; i < 26; ++i) {
        char name[16];
        // "Ö" and "ğ" take two bytes each in UTF-8, so a name is 12 bytes and the terminator,
        // which fits the 16.
        std::snprintf(name, sizeof name, "Öğrenci %02d", i + 1);
        // The counts run from 30 down to 5 without a tie, so the expected order does not hang on
        // how equal counts are sorted.
        counts.emplace_back(name, 30 - i);  // largest count first, in this order
    }
    write_workbook(records_for(counts));
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    ASSERT_EQ(w.boxes, std::vector<orvelin::testing::Box>{success});

    PdfWords pdf(ranking_file);
    ASSERT_EQ(pdf.page_count(), 2u);
    expect_all_placed(
        pdf, 0,
        {
            {"Rapor Tarihi: 05.03.2026 09:07", Anchor::right, W - 50, H - 40, Face::regular, 9},
            {"SİSTEM GENEL OKUMA RAPORU", Anchor::left, 50, H - 80, Face::bold, 18},
            {"Öğrenci Adı Soyadı", Anchor::left, 70, H - 113, Face::bold, 11},
            {"Okunan Kitap Sayısı", Anchor::left, 320, H - 113, Face::bold, 11},
        });
    for (int i = 0; i < 26; ++i) {
        const std::size_t page = i < 25 ? 0 : 1;
        const double y = i < 25 ? H - 145 - 25.0 * i : H - 80;
        const auto& [name, count] = counts[static_cast<std::size_t>(i)];
        expect_all_placed(
            pdf, page,
            {{name, Anchor::left, 70, y + 7, Face::regular, 10},
             {std::to_string(count) + " Kitap", Anchor::centre, 385, y + 7, Face::regular, 10}});
        // 1 - page is the other of the two pages: a row must not be repeated there.
        EXPECT_TRUE(pdf.find_all(1 - page, name).empty()) << name;
    }
    // No header band on page 2; the notice line only on the last page.
    EXPECT_TRUE(pdf.find_all(1, "Öğrenci Adı Soyadı").empty());
    // The point lies inside the header band but left of its text, which starts at 70, so it meets
    // the plain band colour on page 1 and bare paper on page 2.
    EXPECT_TRUE(near_colour(pixel_at(ranking_file, 2, 65, H - 110), 1, 1, 1));
    EXPECT_TRUE(near_colour(pixel_at(ranking_file, 1, 65, H - 110), 0, 0.4, 0));
    EXPECT_TRUE(pdf.find_all(0, pdf::telif_satiri).empty());
    expect_placed(pdf, 1, {pdf::telif_satiri, Anchor::centre, W / 2, 30, Face::regular, 8});
    // qpdf exits with 0 only when it found neither errors nor warnings; warnings alone give 3.
    EXPECT_EQ(run_command("qpdf --check " + ranking_file).status, 0);
}

// Ali and Can tie for rank 1 and Deniz follows as rank 2, not 3, so the ranks are 1, 1, 2, 3, 4.
// Were places skipped after a tie, Deniz would get the third colour instead of the second.
TEST_F(RankingReportTest, RowsAreFilledByDenseRank) {
    write_workbook(records_for({{"Ali", 5}, {"Can", 5}, {"Deniz", 4}, {"Ece", 2}, {"Fatih", 1}}));
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    ASSERT_EQ(w.boxes, std::vector<orvelin::testing::Box>{success});
    struct Fill {
        double r, g, b;
    };
    // One entry for each row, not for each rank: the first colour stands twice because of the tie.
    const Fill fills[] = {
        {0.85, 1, 0.85}, {0.85, 1, 0.85}, {0.85, 0.9, 1}, {1, 0.9, 0.85}, {0.96, 0.96, 0.96}};
    for (int i = 0; i < 5; ++i) {
        const double y = H - 145 - 25.0 * i;
        const Fill& f = fills[i];
        // 5 pt inside the band's left edge and well above the baseline at y + 7, so neither the
        // outline nor a letter is under the point.
        EXPECT_TRUE(near_colour(pixel_at(ranking_file, 1, 65, y + 20), f.r, f.g, f.b)) << i;
        // Light grey outline along the band's left edge.
        EXPECT_TRUE(near_colour(pixel_at(ranking_file, 1, 60, y + 12), 0.8, 0.8, 0.8, 20)) << i;
    }
    PdfWords pdf(ranking_file);
    expect_placed(pdf, 0, {"5 Kitap", Anchor::centre, 385, H - 145 + 7, Face::regular, 10});
    expect_placed(pdf, 0, {pdf::telif_satiri, Anchor::centre, W / 2, 30, Face::regular, 8});
}

// A name too long for the name column is drawn smaller, down to 7 pt, and below that cut with
// "…"; the count beside it and the rows below keep their size.
TEST_F(RankingReportTest, ALongNameShrinksWithinItsColumnAndIsThenCut) {
    const std::string shrinks_only = "Ayşe Nur Karadenizli Yıldırımoğlu Gümüşhaneli";
    // The counts 4, 3 and 2 fix the rows: the name to be cut comes first, the one that only
    // shrinks second, and Ali third as the row that must stay unaffected.
    write_workbook(records_for({{long_name, 4}, {shrinks_only, 3}, {"Ali", 2}}));
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    ASSERT_EQ(w.boxes, std::vector<orvelin::testing::Box>{success});
    PdfWords pdf(ranking_file);
    // The band starts at 60, the name column is 250 wide and 10 is kept free at its right, so a
    // name starting at 70 has 230 pt.
    const double column_right = 60 + 250 - 10;
    for (int row = 0; row < 2; ++row) {
        const double y = H - 145 - 25.0 * row + 7;
        Line line = line_at(pdf, 0, y);
        SCOPED_TRACE(line.text);
        const std::string count = std::to_string(4 - row) + " Kitap";
        ASSERT_TRUE(line.text.ends_with(" " + count));
        // Takes off the count and the blank before it, so that only the name as drawn is left to
        // compare.
        line.text.resize(line.text.size() - count.size() - 1);
        EXPECT_NEAR(line.where.left, 70, 0.5);
        // find gives a result only for a single match, which holds because the three counts
        // differ.
        const std::optional<Phrase> count_at = pdf.find(0, count);
        ASSERT_TRUE(count_at);
        EXPECT_NEAR(count_at->size, 10, 0.2);
        // From here line.text must be free of the "…", since a cut name is checked below as a
        // plain beginning of the full one.
        const bool cut = drop_ellipsis(line.text);
        EXPECT_EQ(cut, row == 0);
        const std::string& name = row == 0 ? long_name : shrinks_only;
        double name_right = 0;  // the name's words are those left of the count column
        for (const Word& word : pdf.words(0)) {
            // The word's own x_min and x_max can be compared with page coordinates because the
            // reader was opened with origin 0, 0 and x is not flipped; the baseline has to go
            // through to_phrase.
            if (std::abs(pdf.to_phrase(word, word).baseline - y) < 0.5 && word.x_min < 310)
                name_right = std::max(name_right, word.x_max);
        }
        EXPECT_LE(name_right, column_right + 0.5);
        if (cut) {
            EXPECT_TRUE(name.starts_with(line.text)) << line.text;
            // Guards against cutting far more than needed. The size is in bytes, so a Turkish
            // letter outside ASCII counts as two.
            EXPECT_GT(line.text.size(), 40u);
        } else {
            EXPECT_EQ(line.text, name);
        }
    }
    expect_placed(pdf, 0, {"Ali", Anchor::left, 70, H - 145 - 50 + 7, Face::regular, 10});
}

// The ranking is built from the records and the cards from the student list, and the two differ on
// purpose. In the list, the empty cell becomes a student called "nan", and the second "Ali" leads
// to the same file name, so four entries leave three cards.
TEST_F(RankingReportTest, WritesACardForEveryListedStudentInOrder) {
    write_workbook(records_for({{"Ali", 2}, {"Kayıtsız Değil", 1}}),
                   {"Ali", std::nullopt, "Zeynep", "Ali"});
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    ASSERT_EQ(w.boxes, std::vector<orvelin::testing::Box>{success});
    EXPECT_EQ(files_below("Ciktilar"),
              (std::set<std::string>{"Orvelin.xlsx", "Genel_Analiz_05_03_2026_0907.pdf",
                                     "karneler/Ali_Karne.pdf", "karneler/nan_Karne.pdf",
                                     "karneler/Zeynep_Karne.pdf"}));
    PdfWords nan("Ciktilar/karneler/nan_Karne.pdf");
    EXPECT_TRUE(nan.find(0, "ÖĞRENCİ ADI: NAN"));
    PdfWords ranking(ranking_file);
    EXPECT_TRUE(ranking.find_all(0, "Zeynep").empty());  // no records, no row
    EXPECT_TRUE(ranking.find(0, "Kayıtsız Değil"));      // not listed, still ranked
}

TEST_F(RankingReportTest, AnEmptyLogGivesOnePageWithoutRowsAndTheCardsStillRun) {
    write_workbook({}, {"Ali"});
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    ASSERT_EQ(w.boxes, std::vector<orvelin::testing::Box>{success});
    PdfWords pdf(ranking_file);
    ASSERT_EQ(pdf.page_count(), 1u);
    expect_placed(pdf, 0, {pdf::telif_satiri, Anchor::centre, W / 2, 30, Face::regular, 8});
    expect_placed(pdf, 0, {"Öğrenci Adı Soyadı", Anchor::left, 70, H - 113, Face::bold, 11});
    for (const Word& word : pdf.words(0)) {  // nothing between the header band and the notice
        // The header text has its baseline at H - 113 and the notice at 30, so each limit leaves 1
        // pt of slack.
        const double baseline = pdf.to_phrase(word, word).baseline;
        EXPECT_TRUE(baseline > H - 114 || baseline < 31) << word.text;
    }
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/karneler/Ali_Karne.pdf"));
}

// The bad name stands between two good ones, so the files left behind show where the batch
// stopped. The four names try a parent folder, a subfolder, a reserved device name with an
// extension and a character that Windows refuses.
TEST_F(RankingReportTest, ANameThatCannotBeAFileNameFailsThatCardAndWritesNothingElse) {
    for (std::string bad : {"../x", "a/b", "CON.txt", "a|b"}) {
        SCOPED_TRACE(bad);
        // Each name starts with a fresh output folder; otherwise the ranking and Ali's card from
        // the round before would satisfy the check at the end.
        std::filesystem::remove_all(store::ciktilar_dir);
        std::filesystem::create_directory(store::ciktilar_dir);
        write_workbook(records_for({{"Ali", 1}, {"Can", 1}}), {"Ali", bad, "Can"});
        FakeWindow w;
        analizi_baslat_pdf(w, fonts());
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].kind, BoxKind::error);
        EXPECT_EQ(w.boxes[0].title, "Hata");
        // rfind with position 0 can only match at the very start, so this tests how the text
        // begins and leaves the reason after the name open.
        EXPECT_EQ(w.boxes[0].text.rfind("Analiz hatası: \"" + bad + "\"", 0), 0u)
            << w.boxes[0].text;
        // The ranking and the earlier card stay; nothing for the bad name or after it.
        EXPECT_EQ(files_below("."),
                  (std::set<std::string>{"Ciktilar/Orvelin.xlsx",
                                         "Ciktilar/Genel_Analiz_05_03_2026_0907.pdf",
                                         "Ciktilar/karneler/Ali_Karne.pdf"}));
    }
}

// A character only the fallback face has prints without a word; one that no face carries prints
// as a box and gives one console line naming the student, though the name is on the ranking and
// on the card.
TEST_F(RankingReportTest, ANameNoFontCanDrawIsNamedOnceOnTheConsole) {
    write_workbook(records_for({{"Wei 中文", 2}, {"Aram Արամ", 1}}), {"Wei 中文", "Aram Արամ"});
    FakeWindow w;
    ::testing::internal::CaptureStdout();
    analizi_baslat_pdf(w, fonts());
    const std::string console = ::testing::internal::GetCapturedStdout();
    // Equality with the whole output also shows that Aram, whose letters the fallback face has, is
    // not mentioned.
    EXPECT_EQ(console, "Yazı tiplerinde olmayan karakter boş kutu olarak basıldı: Wei 中文\n");
    ASSERT_EQ(w.boxes, std::vector<orvelin::testing::Box>{success});
    // Looks in the extracted text, so the fallback letters must not only be drawn but also be
    // readable as characters. The card prints the name in capitals, hence the different spelling
    // in the next check.
    EXPECT_NE(page_text(ranking_file, 1).find("Aram Արամ"), std::string::npos);
    EXPECT_NE(page_text("Ciktilar/karneler/Aram Արամ_Karne.pdf", 1).find("ARAM ԱՐԱՄ"),
              std::string::npos);
}

TEST_F(RankingReportTest, AFontThatCannotBeLoadedIsPrintedAndFailsTheReport) {
    write_workbook(records_for({{"Ali", 1}}), {"Ali"});
    // Loading from a folder that does not exist must not throw. It happens before the capture
    // starts, yet the message is expected in the captured text, so the failure is kept in the
    // fonts and printed by the run.
    const pdf::ReportFonts none = pdf::load_report_fonts(
        [&](const std::string& relative) { return dir().string() + "/yok/" + relative; });
    FakeWindow w;
    ::testing::internal::CaptureStdout();
    analizi_baslat_pdf(w, none);
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "Font hatası: Yazı tipi dosyası bulunamadı: " + dir().string() +
                           "/yok/font/arial.ttf\n");
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0], (orvelin::testing::Box{BoxKind::error, "Hata",
                                                 "Analiz hatası: Yazı tipi kayıtlı değil: "
                                                 "Arial-Custom"}));
    EXPECT_FALSE(std::filesystem::exists(ranking_file));
}

TEST_F(RankingReportTest, AWorkbookThatCannotBeReadShowsTheErrorAndWritesNoReport) {
    { std::ofstream(store::file_path) << "bozuk"; }
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].title, "Hata");
    EXPECT_EQ(w.boxes[0].text.rfind("Analiz hatası: ", 0), 0u);
    EXPECT_EQ(files_below("Ciktilar"), std::set<std::string>{"Orvelin.xlsx"});
    // The card folder is there although the read failed, so a failed run is expected to leave it
    // behind, empty. files_below would not show it.
    EXPECT_TRUE(std::filesystem::is_directory("Ciktilar/karneler"));
}

// A plain file takes the place of the card folder. Unlike a workbook that cannot be read, this
// does not end in an error box: the exception leaves the function, and it does so before the
// ranking is written.
TEST_F(RankingReportTest, ACardFolderThatCannotBeMadePassesToTheCaller) {
    write_workbook(records_for({{"Ali", 1}}), {"Ali"});
    { std::ofstream("Ciktilar/karneler") << "bir dosya"; }
    FakeWindow w;
    EXPECT_ANY_THROW(analizi_baslat_pdf(w, fonts()));
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(ranking_file));
}

// The file name is exact only to the minute, so both runs write to the same path. Can's three
// records exist only in the second workbook, so finding "3 Kitap" shows that the later report is
// the one kept.
TEST_F(RankingReportTest, ASecondRunInTheSameMinuteReplacesTheReport) {
    write_workbook(records_for({{"Ali", 1}}));
    FakeWindow w;
    analizi_baslat_pdf(w, fonts());
    write_workbook(records_for({{"Ali", 1}, {"Can", 3}}));
    analizi_baslat_pdf(w, fonts());
    EXPECT_EQ(files_below("Ciktilar"),
              (std::set<std::string>{"Orvelin.xlsx", "Genel_Analiz_05_03_2026_0907.pdf"}));
    EXPECT_TRUE(PdfWords(ranking_file).find(0, "3 Kitap"));
}

}  // namespace
}  // namespace orvelin::reports::testing
