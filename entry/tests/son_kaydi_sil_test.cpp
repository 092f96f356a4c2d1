/*
 * Runs son_kaydi_sil, which asks for confirmation, removes the last row of the veriler sheet and
 * then refreshes the window's lists. The tests fill the workbook through the save command or with
 * raw rows, queue a yes in w_.answers where one is needed, and compare the boxes and the rows on
 * disk. A successful deletion shows the question, the deletion notice and the refresh notice in
 * that order. When the write fails, the question is followed by an error and the file keeps its
 * bytes.
 */
#include "entry/commands.h"
#include "entry/tests/fixture.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::entry::testing {
namespace {

const Box refreshed{BoxKind::info, "Başarılı", "Listeler en güncel haliyle yenilendi."};
const Box deleted{BoxKind::info, "Başarılı", "Son kayıt başarıyla silindi."};
const Box nothing_left{BoxKind::info, "Bilgi", "Silinecek kayıt yok."};

// Takes the student first, while a row in veriler holds the book first and the student second.
Box question(const std::string& ogrenci, const std::string& kitap) {
    return {BoxKind::question, "Kayıt Silme Onayı",
            "En son eklenen şu kayıt silinecek:\n\nÖğrenci: " + ogrenci + "\nKitap: " + kitap +
                "\n\nEmin misiniz?"};
}

class SonKaydiSilTest : public EntryTest {
  protected:
    // Uses a window of its own, so the boxes and fields of the setup never reach w_. A failed
    // ASSERT leaves only this helper; the calling test carries on.
    void save(const char* ogrenci, const char* kitap, CalendarDate date) {
        FakeWindow w;
        w.ogrenci = ogrenci;
        w.kitap = kitap;
        w.date = date;
        veriyi_excele_kaydet(w);
        ASSERT_EQ(w.boxes.size(), 1u);
        ASSERT_EQ(w.boxes[0].kind, BoxKind::info) << w.boxes[0].text;
    }
};

TEST_F(SonKaydiSilTest, NoWorkbookAndNoRecords) {
    son_kaydi_sil(w_);
    EXPECT_EQ(w_.boxes, (std::vector<Box>{{BoxKind::warning, "Hata", "Dosya bulunamadı!"}}));
    // Asking to delete must not create the workbook as a side effect.
    EXPECT_FALSE(std::filesystem::exists(store::file_path));

    write_template();
    w_ = FakeWindow{};
    son_kaydi_sil(w_);
    EXPECT_EQ(w_.boxes, std::vector<Box>{nothing_left});
}

TEST_F(SonKaydiSilTest, AnsweringNoChangesNothing) {
    write_template();
    save("Ali", "Momo", {2026, 1, 5});
    const std::string before = workbook_bytes();
    // No answer is queued, and the test relies on that counting as a no.
    son_kaydi_sil(w_);
    EXPECT_EQ(w_.boxes, std::vector<Box>{question("Ali", "Momo")});
    // Comparing bytes is stricter than comparing rows: it would also catch a needless rewrite of
    // the same content.
    EXPECT_EQ(workbook_bytes(), before);
}

TEST_F(SonKaydiSilTest, AnsweringYesRemovesOnlyTheLastRecord) {
    write_template();
    save("Ali", "Momo", {2026, 1, 5});
    save("Can", "1984", {2025, 9, 1});
    // "Last" means the bottom row, not the latest date: this row of 02.01.2026 goes, although the
    // record of 05.01.2026 stands above it. Its empty student cell appears as "nan" in the
    // question.
    append_rows("veriler", {{t("Marti"), store::Cell{}, t("02.01.2026")}});
    w_.answers = {true};
    son_kaydi_sil(w_);
    EXPECT_EQ(w_.boxes, (std::vector<Box>{question("nan", "Marti"), deleted, refreshed}));
    EXPECT_EQ(records("veriler"), (Rows{{t("Momo"), t("Ali"), t("05.01.2026")},
                                        {t("1984"), t("Can"), t("01.09.2025")}}));
    // Student and book of a deleted record stay offered.
    EXPECT_EQ(w_.ogrenci_items, (std::vector<std::string>{"Ali", "Can"}));
    EXPECT_EQ(w_.kitap_items, (std::vector<std::string>{"Momo", "1984"}));

    // The sheet is rewritten by the deletion, yet it must stay in third place. Its protection is
    // gone until the next save.
    store::Workbook wb = store::Workbook::load(store::file_path);
    EXPECT_EQ(wb.sheet_names()[2], "veriler");
    EXPECT_FALSE(wb.sheet("veriler").is_protected());

    // The next save protects the rewritten sheet again, without a password.
    save("Can", "Momo", {2026, 1, 6});
    store::Workbook again = store::Workbook::load(store::file_path);
    EXPECT_TRUE(again.sheet("veriler").is_protected());
    EXPECT_EQ(again.sheet("veriler").password_hash(), "");
}

TEST_F(SonKaydiSilTest, ColumnsBeyondTheHeaderAreCarriedAlong) {
    write_template();
    save("Ali", "Momo", {2026, 1, 5});
    save("Can", "1984", {2025, 9, 1});
    {  // a note the teacher typed right of the date column in a spreadsheet program
        store::Workbook wb = store::Workbook::load(store::file_path);
        // Rows and columns count from 1 and the header is row 1, so this is the fifth cell of the
        // first record.
        wb.sheet("veriler").set_cell(2, 5, t("iade edildi"));
        wb.save(store::file_path);
    }
    w_.answers = {true};
    son_kaydi_sil(w_);
    // The unused fourth column comes back as an empty cell, which keeps the note in the fifth.
    EXPECT_EQ(records("veriler"),
              (Rows{{t("Momo"), t("Ali"), t("05.01.2026"), store::Cell{}, t("iade edildi")}}));
}

TEST_F(SonKaydiSilTest, OneRecordThenNothingLeft) {
    write_template();
    save("Ali", "Momo", {2026, 1, 5});
    w_.answers = {true};
    son_kaydi_sil(w_);
    EXPECT_EQ(w_.boxes, (std::vector<Box>{question("Ali", "Momo"), deleted, refreshed}));
    EXPECT_TRUE(records("veriler").empty());
    // The header row must survive the removal of the only record, since the sheet is read by its
    // column names.
    EXPECT_EQ(store::read_sheet_table(store::file_path, "veriler").columns,
              (std::vector<std::string>{"kitaplar", "okuyanlar", "tarih"}));
    w_.boxes.clear();
    son_kaydi_sil(w_);
    EXPECT_EQ(w_.boxes, std::vector<Box>{nothing_left});
}

TEST_F(SonKaydiSilTest, FailuresLeaveTheFileAsItWas) {
    const std::string prefix = "Silme işlemi sırasında bir hata oluştu: ";
    // Without a veriler sheet there is no record to name, so the error comes alone, with no
    // question before it.
    write_openpyxl_workbook("[('ogrenci_listesi', ['ogrenci_Adi', 'veli_mail'])]");
    son_kaydi_sil(w_);
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
    EXPECT_EQ(w_.boxes[0].title, "Hata");
    EXPECT_EQ(w_.boxes[0].text.rfind(prefix, 0), 0u);

    // Locks first the file and then its folder. An overwrite in place could still succeed in a
    // locked folder, so the second pass expects a save that has to change the folder's entries.
    for (const char* locked : {"Ciktilar/Orvelin.xlsx", "Ciktilar"}) {
        SCOPED_TRACE(locked);
        write_template();
        save("Ali", "Momo", {2026, 1, 5});
        const std::string before = workbook_bytes();
        // The guard lives for one pass only, because write_template must be able to write the file
        // again in the next.
        test_support::ImmutableGuard guard(locked);
        if (!guard.active()) GTEST_SKIP() << "this file system cannot make files immutable";
        w_ = FakeWindow{};
        w_.answers = {true};
        son_kaydi_sil(w_);
        ASSERT_EQ(w_.boxes.size(), 2u);
        EXPECT_EQ(w_.boxes[0], question("Ali", "Momo"));
        EXPECT_EQ(w_.boxes[1].kind, BoxKind::error);
        EXPECT_EQ(w_.boxes[1].text.rfind(prefix, 0), 0u);
        EXPECT_EQ(workbook_bytes(), before);
    }
}

}  // namespace
}  // namespace orvelin::entry::testing
