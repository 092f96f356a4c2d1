#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "entry/commands.h"
#include "entry/tests/fixture.h"
#include "entry/text.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace orvelin::entry::testing {
namespace {

const store::Cell none{};

struct SaveCase {
    const char* label;
    Rows students_before, books_before;
    const char *ogrenci, *mail, *kitap;
    Rows students_after, records_after, books_after;
    const char* message;
};

// The clock reads 5 January 2026.
class KaydetTest : public EntryTest {
  protected:
    void SetUp() override {
        EntryTest::SetUp();
        orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 1, 5, 10, 0, 0}; });
    }
    void TearDown() override {
        orvelin::set_clock_for_testing({});
        EntryTest::TearDown();
    }

    // A fresh window with the student and the book typed in; the test adds the rest.
    FakeWindow& typed(const char* ogrenci, const char* kitap) {
        w_ = FakeWindow{};
        w_.ogrenci = ogrenci;
        w_.kitap = kitap;
        return w_;
    }
};

TEST_F(KaydetTest, MainPathsInOneSave) {
    const SaveCase cases[] = {
        {"new student without a book",
         {},
         {},
         " Ali ",
         " ali@example.com ",
         "  ",
         {{t("Ali"), t("ali@example.com")}},
         {},
         {},
         "Öğrenci Bilgileri Güncellendi!\nÖğrenci: Ali\nMail: ali@example.com\n"
         "(Kitap seçilmediği için veri girişi yapılmadı.)"},
        {"new student with a new book",
         {},
         {},
         "Ali",
         "",
         "\tMomo ",
         {{t("Ali"), none}},
         {{t("Momo"), t("Ali"), t("05.01.2026")}},
         {{t("Momo")}},
         "Kayıt Tamamlandı!\nÖğrenci: Ali\nKitap: Momo\nMail: "},
        {"existing student gets the new mail",
         {{t("Ali"), t("eski@example.com")}, {t("Can"), t("can@example.com")}},
         {},
         "Ali",
         "yeni@example.com",
         "",
         {{t("Ali"), t("yeni@example.com")}, {t("Can"), t("can@example.com")}},
         {},
         {},
         "Öğrenci Bilgileri Güncellendi!\nÖğrenci: Ali\nMail: yeni@example.com\n"
         "(Kitap seçilmediği için veri girişi yapılmadı.)"},
        {"an empty mail keeps the stored one and says so",
         {{t("Ali"), t("eski@example.com")}},
         {},
         "Ali",
         "   ",
         "",
         {{t("Ali"), t("eski@example.com")}},
         {},
         {},
         "Öğrenci Bilgileri Güncellendi!\nÖğrenci: Ali\nMail: eski@example.com (kayıtlı adres "
         "korundu)\n(Kitap seçilmediği için veri girişi yapılmadı.)"},
        {"the grey hint keeps the stored mail too",
         {{t("Ali"), t("eski@example.com")}},
         {},
         "Ali",
         "Maili buraya yazabilirsiniz",
         "Momo",
         {{t("Ali"), t("eski@example.com")}},
         {{t("Momo"), t("Ali"), t("05.01.2026")}},
         {{t("Momo")}},
         "Kayıt Tamamlandı!\nÖğrenci: Ali\nKitap: Momo\nMail: eski@example.com (kayıtlı adres "
         "korundu)"},
        {"an empty mail over an empty cell says nothing was kept",
         {{t("Ali"), none}},
         {},
         "Ali",
         "",
         "",
         {{t("Ali"), none}},
         {},
         {},
         "Öğrenci Bilgileri Güncellendi!\nÖğrenci: Ali\nMail: \n"
         "(Kitap seçilmediği için veri girişi yapılmadı.)"},
        {"a twice-listed student: only the first row changes",
         {{t("Ali"), t("a1")}, {t("Can"), t("c")}, {t("Ali"), t("a2")}},
         {},
         "Ali",
         "yeni",
         "",
         {{t("Ali"), t("yeni")}, {t("Can"), t("c")}, {t("Ali"), t("a2")}},
         {},
         {},
         nullptr},
        {"the header name adds no student but the record is saved",
         {{t("Ali"), t("a")}},
         {},
         "ogrenci_Adi",
         "x@example.com",
         "Momo",
         {{t("Ali"), t("a")}},
         {{t("Momo"), t("ogrenci_Adi"), t("05.01.2026")}},
         {{t("Momo")}},
         nullptr},
        {"a listed book and the header name are not listed again",
         {},
         {{t("Momo")}},
         "Ali",
         "",
         "kitaplar",
         {{t("Ali"), none}},
         {{t("kitaplar"), t("Ali"), t("05.01.2026")}},
         {{t("Momo")}},
         nullptr},
        {"a listed book",
         {},
         {{t("Momo")}},
         "Ali",
         "",
         "Momo",
         {{t("Ali"), none}},
         {{t("Momo"), t("Ali"), t("05.01.2026")}},
         {{t("Momo")}},
         nullptr},
        {"the grey hint is no mail for a new student",
         {},
         {},
         "Ali",
         "Maili buraya yazabilirsiniz",
         "",
         {{t("Ali"), none}},
         {},
         {},
         "Öğrenci Bilgileri Güncellendi!\nÖğrenci: Ali\nMail: \n"
         "(Kitap seçilmediği için veri girişi yapılmadı.)"},
        {"numbers, formulas and dates stay text",
         {},
         {},
         "=1+1",
         "05.01.2026",
         "1984",
         {{t("=1+1"), t("05.01.2026")}},
         {{t("1984"), t("=1+1"), t("05.01.2026")}},
         {{t("1984")}},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write_template();
        if (!c.students_before.empty()) append_rows("ogrenci_listesi", c.students_before);
        if (!c.books_before.empty()) append_rows("kitaplar_listesi", c.books_before);
        typed(c.ogrenci, c.kitap).veli_mail = c.mail;

        veriyi_excele_kaydet(w_);

        ASSERT_EQ(w_.boxes.size(), 1u);
        EXPECT_EQ(w_.boxes[0].kind, BoxKind::info);
        EXPECT_EQ(w_.boxes[0].title, "Başarılı");
        if (c.message != nullptr) {
            EXPECT_EQ(w_.boxes[0].text, c.message);
        }
        EXPECT_EQ(records("ogrenci_listesi"), c.students_after);
        EXPECT_EQ(records("veriler"), c.records_after);
        EXPECT_EQ(records("kitaplar_listesi"), c.books_after);
        // The inputs keep what the teacher typed.
        EXPECT_EQ(w_.ogrenci, c.ogrenci);
        EXPECT_TRUE(w_.ogrenci_items.empty());
    }
}

TEST_F(KaydetTest, SavedTwiceGivesTwoEqualRowsAndKeepsProtection) {
    write_template();
    const std::string hash =
        store::Workbook::load(store::file_path).sheet("veriler").password_hash();
    ASSERT_FALSE(hash.empty());
    w_.ogrenci = "Ali";
    w_.kitap = "Momo";
    w_.date = {2025, 9, 5};
    veriyi_excele_kaydet(w_);
    veriyi_excele_kaydet(w_);
    const Rows expected = {{t("Momo"), t("Ali"), t("05.09.2025")},
                           {t("Momo"), t("Ali"), t("05.09.2025")}};
    EXPECT_EQ(records("veriler"), expected);
    EXPECT_EQ(records("ogrenci_listesi"), (Rows{{t("Ali"), store::Cell{}}}));
    EXPECT_EQ(records("kitaplar_listesi"), (Rows{{t("Momo")}}));
    store::Workbook wb = store::Workbook::load(store::file_path);
    EXPECT_TRUE(wb.sheet("veriler").is_protected());
    EXPECT_EQ(wb.sheet("veriler").password_hash(), hash);
}

// A real reader sees text cells (not numbers, dates or formulas) and the protected sheet.
TEST_F(KaydetTest, OpenpyxlSeesTextCells) {
    write_template();
    w_.ogrenci = "=1+1";
    w_.veli_mail = "0";
    w_.kitap = "1984";
    veriyi_excele_kaydet(w_);
    const std::string out = python(
        "import openpyxl\n"
        "wb = openpyxl.load_workbook('Ciktilar/Orvelin.xlsx')\n"
        "for name in ('ogrenci_listesi', 'veriler', 'kitaplar_listesi'):\n"
        "    for c in wb[name][2]:\n"
        "        print(name, repr(c.value), c.data_type)\n"
        "print(wb['veriler'].protection.sheet)\n");
    EXPECT_EQ(out,
              "ogrenci_listesi '=1+1' s\n"
              "ogrenci_listesi '0' s\n"
              "veriler '1984' s\n"
              "veriler '=1+1' s\n"
              "veriler '05.01.2026' s\n"
              "kitaplar_listesi '1984' s\n"
              "True\n");
}

TEST_F(KaydetTest, BlankStudentIsRefusedBeforeTheWorkbook) {
    for (const char* blank : {"", "   ", "\t\n", "\xC2\xA0 \xE3\x80\x80"}) {
        SCOPED_TRACE(blank);
        typed(blank, "Momo");
        veriyi_excele_kaydet(w_);  // no workbook at all: it is never reached
        EXPECT_EQ(w_.boxes,
                  (std::vector<Box>{{BoxKind::warning, "Hata", "Öğrenci adı boş olamaz!"}}));
        EXPECT_FALSE(std::filesystem::exists(store::file_path));
    }
}

TEST_F(KaydetTest, FailuresSaveNothing) {
    const std::string prefix = "İşlem sırasında hata oluştu: ";
    struct Failure {
        const char* label;
        std::function<void(KaydetTest&)> prepare;
    };
    const Failure failures[] = {
        {"no workbook", [](KaydetTest&) {}},
        {"not a workbook", [](KaydetTest& f) { f.write_workbook_bytes("PK\x03\x04 broken"); }},
        {"empty file", [](KaydetTest& f) { f.write_workbook_bytes(""); }},
        {"truncated workbook",
         [](KaydetTest& f) {
             const std::string bytes = store::build_template("1234");
             f.write_workbook_bytes(bytes.substr(0, bytes.size() / 2));
         }},
        {"workbook without the student sheet",
         [](KaydetTest& f) {
             f.write_openpyxl_workbook("[('veriler', ['kitaplar', 'okuyanlar', 'tarih'])]");
         }},
        {"workbook without veriler",
         [](KaydetTest& f) {
             f.write_openpyxl_workbook(
                 "[('ogrenci_listesi', ['ogrenci_Adi', 'veli_mail']), "
                 "('kitaplar_listesi', ['kitaplar'])]");
         }},
        {"workbook open in LibreOffice",
         [](KaydetTest& f) {
             f.write_template();
             std::ofstream(std::string(store::ciktilar_dir) + "/.~lock.Orvelin.xlsx#") << ",x;";
         }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.label);
        std::error_code ec;
        std::filesystem::remove_all(store::ciktilar_dir, ec);
        failure.prepare(*this);
        const bool existed = std::filesystem::exists(store::file_path);
        const std::string before = workbook_bytes();
        typed("Ali", "Momo");
        veriyi_excele_kaydet(w_);
        ASSERT_EQ(w_.boxes.size(), 1u);
        EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
        EXPECT_EQ(w_.boxes[0].title, "Hata");
        EXPECT_EQ(w_.boxes[0].text.rfind(prefix, 0), 0u) << w_.boxes[0].text;
        EXPECT_GT(w_.boxes[0].text.size(), prefix.size());
        if (std::string(failure.label).ends_with("LibreOffice")) {
            EXPECT_NE(w_.boxes[0].text.find(
                          "Excel dosyası başka bir programda açık (LibreOffice). Dosyayı kapatıp "
                          "yeniden deneyin."),
                      std::string::npos)
                << w_.boxes[0].text;
        }
        EXPECT_EQ(std::filesystem::exists(store::file_path), existed);
        EXPECT_EQ(workbook_bytes(), before);
    }
}

TEST_F(KaydetTest, WorkbookThatCannotBeSavedStaysByteIdentical) {
    for (const char* locked : {"Ciktilar/Orvelin.xlsx", "Ciktilar"}) {
        SCOPED_TRACE(locked);
        write_template();
        const std::string before = workbook_bytes();
        test_support::ImmutableGuard guard(locked);
        if (!guard.active()) GTEST_SKIP() << "this file system cannot make files immutable";
        typed("Ali", "Momo");
        veriyi_excele_kaydet(w_);
        ASSERT_EQ(w_.boxes.size(), 1u);
        EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
        EXPECT_EQ(w_.boxes[0].text.rfind("İşlem sırasında hata oluştu: ", 0), 0u);
        EXPECT_EQ(workbook_bytes(), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Ciktilar"),
                                std::filesystem::directory_iterator()),
                  1);  // no temporary file left behind
    }
}

// A date the field could not read, or one that cannot be a reading date, refuses the record
// before the workbook is touched; without a book the date is not used.
TEST_F(KaydetTest, ReadingDateIsCheckedBeforeTheWorkbook) {
    struct Case {
        std::optional<CalendarDate> date;
        const char* kitap;
        const char* refused;  // the warning's text, or nullptr when the save goes through
    };
    const Case cases[] = {
        {std::nullopt, "Momo",
         "Okunma tarihi anlaşılamadı.\nTarihi gün.ay.yıl olarak yazın, örneğin 05.01.2026.\n"
         "Kayıt yapılmadı."},
        {CalendarDate{1999, 12, 31}, "Momo",
         "Okunma tarihi 2000 yılından önce olamaz: 31.12.1999\nKayıt yapılmadı."},
        {CalendarDate{5120, 1, 14}, "Momo",
         "Okunma tarihi bugünden bir yıldan fazla ileride: 14.01.5120\nKayıt yapılmadı."},
        {CalendarDate{2027, 1, 6}, "Momo",
         "Okunma tarihi bugünden bir yıldan fazla ileride: 06.01.2027\nKayıt yapılmadı."},
        {CalendarDate{2027, 1, 5}, "Momo", nullptr},
        {CalendarDate{2000, 1, 1}, "Momo", nullptr},
        {std::nullopt, "", nullptr},  // no book: the student is saved all the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date ? record_date_text(*c.date) : "no date");
        write_template();
        const std::string before = workbook_bytes();
        typed("Ali", c.kitap).date = c.date;
        veriyi_excele_kaydet(w_);
        ASSERT_EQ(w_.boxes.size(), 1u);
        if (c.refused != nullptr) {
            EXPECT_EQ(w_.boxes[0], (Box{BoxKind::warning, "Hatalı Tarih", c.refused}));
            EXPECT_EQ(workbook_bytes(), before);
        } else {
            EXPECT_EQ(w_.boxes[0].kind, BoxKind::info);
            EXPECT_EQ(records("ogrenci_listesi").size(), 1u);
        }
    }
}

// A typed name that matches a listed one only once folded is asked about; a name the field
// holds exactly as listed is used as listed. The same for book titles.
TEST_F(KaydetTest, OneStudentOneName) {
    const char* nfd_ayse = "Ays\u0327e Kaya";  // s + combining cedilla: looks like "Ayşe Kaya"
    struct Case {
        const char *ogrenci, *kitap;
        std::deque<bool> answers;
        std::vector<std::string> questions;  // the texts of the "Benzer İsim" boxes
        const char *filed_student, *filed_book;
        std::size_t students_after, books_after;
    };
    const Case cases[] = {
        {"ayşe kaya",
         "Momo",
         {true},
         {"Listede 'Ayşe Kaya' var. Bu kayıt ona mı ait?"},
         "Ayşe Kaya",
         "Momo",
         3,
         1},
        {"IPEK IŞIK",
         "Momo",
         {true},
         {"Listede 'İpek Işık' var. Bu kayıt ona mı ait?"},
         "İpek Işık",
         "Momo",
         3,
         1},
        {nfd_ayse,
         "Momo",
         {true},
         {"Listede 'Ayşe Kaya' var. Bu kayıt ona mı ait?"},
         "Ayşe Kaya",
         "Momo",
         3,
         1},
        {"Ayşe  Kaya",
         "Momo",
         {true},
         {"Listede 'Ayşe Kaya' var. Bu kayıt ona mı ait?"},
         "Ayşe Kaya",
         "Momo",
         3,
         1},
        {"Can Öz ", "Momo", {}, {}, "Can Öz ", "Momo", 3, 1},  // picked from the list
        {"Can Öz",
         "Momo",
         {true},
         {"Listede 'Can Öz ' var. Bu kayıt ona mı ait?"},
         "Can Öz ",
         "Momo",
         3,
         1},
        {"ayşe kaya",
         "Momo",
         {false},
         {"Listede 'Ayşe Kaya' var. Bu kayıt ona mı ait?"},
         "ayşe kaya",
         "Momo",
         4,
         1},
        {"Ipek Isik", "Momo", {}, {}, "Ipek Isik", "Momo", 4, 1},  // s is not ş
        {"Ayşe Kaya",
         " MOMO",
         {true},
         {"Listede 'Momo' var. Bu kayıt ona mı ait?"},
         "Ayşe Kaya",
         "Momo",
         3,
         1},
        {"Ayşe Kaya",
         "momo",
         {false},
         {"Listede 'Momo' var. Bu kayıt ona mı ait?"},
         "Ayşe Kaya",
         "momo",
         3,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ogrenci + std::string(" / ") + c.kitap);
        write_template();
        append_rows("ogrenci_listesi", {{t("Ayşe Kaya"), t("ayse@example.com")},
                                        {t("İpek Işık"), t("ipek@example.com")},
                                        {t("Can Öz "), t("can@example.com")}});
        append_rows("kitaplar_listesi", {{t("Momo")}});
        typed(c.ogrenci, c.kitap).answers = c.answers;
        veriyi_excele_kaydet(w_);

        std::vector<std::string> questions;
        for (const auto& box : w_.boxes) {
            if (box.kind != BoxKind::question) continue;
            EXPECT_EQ(box.title, "Benzer İsim");
            questions.push_back(box.text);
        }
        EXPECT_EQ(questions, c.questions);
        ASSERT_FALSE(w_.boxes.empty());
        EXPECT_EQ(w_.boxes.back().kind, BoxKind::info);
        EXPECT_EQ(records("veriler"),
                  (Rows{{t(c.filed_book), t(c.filed_student), t("05.01.2026")}}));
        EXPECT_EQ(records("ogrenci_listesi").size(), c.students_after);
        EXPECT_EQ(records("kitaplar_listesi").size(), c.books_after);
    }
}

}  // namespace
}  // namespace orvelin::entry::testing
