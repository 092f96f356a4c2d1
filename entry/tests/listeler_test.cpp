/*
 * Runs listeleri_guncelle, which reads the student and book sheets of the workbook on disk into a
 * FakeWindow's lists and installs the handler that pick_ogrenci fires. The tests set up a
 * workbook, or none, refresh w_ and compare its boxes, lists and mail field. The handler answers
 * from the rows read at the refresh, so a later save shows up in a pick only after another
 * refresh. Passing true as the second argument suppresses both the success box and the error box.
 */
#include "entry/commands.h"
#include "entry/tests/fixture.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::entry::testing {
namespace {

const Box refreshed{BoxKind::info, "Başarılı", "Listeler en güncel haliyle yenilendi."};

class ListelerTest : public EntryTest {};

TEST_F(ListelerTest, NoWorkbookChangesNothing) {
    // A missing workbook is no error here: even the loud refresh shows no box, and the old list
    // entry stays instead of being cleared.
    for (bool sessiz : {false, true}) {
        w_ = FakeWindow{};
        w_.ogrenci_items = {"eski"};
        listeleri_guncelle(w_, sessiz);
        EXPECT_TRUE(w_.boxes.empty());
        EXPECT_EQ(w_.ogrenci_items, std::vector<std::string>{"eski"});
        EXPECT_FALSE(w_.pick_handler);
    }
}

TEST_F(ListelerTest, FillsBothListsInSheetOrder) {
    write_template();
    listeleri_guncelle(w_);
    EXPECT_EQ(w_.boxes, std::vector<Box>{refreshed});
    EXPECT_TRUE(w_.ogrenci_items.empty());
    EXPECT_TRUE(w_.kitap_items.empty());
    // The handler is installed even when both sheets hold no rows.
    EXPECT_TRUE(w_.pick_handler);

    // The row without a name is dropped although it has a mail, and the repeated Ali is kept
    // twice, so four rows give three entries.
    append_rows("ogrenci_listesi", {{t("Zeynep"), t("z@example.com")},
                                    {t("Ali"), t("a1@example.com")},
                                    {store::Cell{}, t("yetim@example.com")},
                                    {t("Ali"), t("a2@example.com")}});
    append_rows("kitaplar_listesi", {{t("1984")}, {t("Momo")}});
    w_ = FakeWindow{};
    w_.ogrenci = "yazilan";
    listeleri_guncelle(w_, true);
    EXPECT_TRUE(w_.boxes.empty());
    EXPECT_EQ(w_.ogrenci_items, (std::vector<std::string>{"Zeynep", "Ali", "Ali"}));
    EXPECT_EQ(w_.kitap_items, (std::vector<std::string>{"1984", "Momo"}));
    EXPECT_EQ(w_.ogrenci, "yazilan");  // the current text stays

    w_.pick_ogrenci("Ali");  // the first of two rows
    EXPECT_EQ(w_.veli_mail, "a1@example.com");
    EXPECT_EQ(w_.mail_color, MailColor::black);
}

TEST_F(ListelerTest, MissingSheetKeepsListsAndHandler) {
    // With kitaplar_listesi absent the refresh fails as a whole. The book list and the pick
    // handler must stay as they were, so neither may be replaced before both sheets are known to
    // be readable.
    write_openpyxl_workbook("[('ogrenci_listesi', ['ogrenci_Adi', 'veli_mail'])]");
    bool old_handler_ran = false;
    w_.kitap_items = {"eski kitap"};
    w_.set_ogrenci_pick_handler([&] { old_handler_ran = true; });
    listeleri_guncelle(w_);
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].kind, BoxKind::error);
    EXPECT_EQ(w_.boxes[0].title, "Hata");
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the message is left open, apart from the sheet name looked for below.
    EXPECT_EQ(w_.boxes[0].text.rfind("Listeler çekilemedi: ", 0), 0u);
    EXPECT_NE(w_.boxes[0].text.find("kitaplar_listesi"), std::string::npos) << w_.boxes[0].text;
    EXPECT_EQ(w_.kitap_items, std::vector<std::string>{"eski kitap"});
    // The name does not matter: the pick only has to fire whichever handler is installed, and that
    // must still be the old one.
    w_.pick_ogrenci("x");
    EXPECT_TRUE(old_handler_ran);

    w_.boxes.clear();
    listeleri_guncelle(w_, true);
    EXPECT_TRUE(w_.boxes.empty());

    // A file that is not a workbook at all is reported under the same prefix as a missing sheet.
    write_workbook_bytes("not a zip");
    listeleri_guncelle(w_);
    ASSERT_EQ(w_.boxes.size(), 1u);
    EXPECT_EQ(w_.boxes[0].text.rfind("Listeler çekilemedi: ", 0), 0u);
}

TEST_F(ListelerTest, PickShowsStoredMailOrTheGreyHint) {
    write_template();
    // Pairs a stored mail cell with what a pick must show. An empty cell, the number 0 and "nan"
    // in any case, with or without blanks around it, count as no mail, while "nanx" is a mail. A
    // real mail is shown untrimmed, and 5.0 appears as "5". The colour follows whether a mail is
    // stored, not its wording: the hint text stored as a mail is shown in black.
    struct Stored {
        const char* name;
        store::Cell mail;
        const char* shown;
        MailColor color;
    };
    const Stored stored[] = {
        {"bos", store::Cell{}, "Maili buraya yazabilirsiniz", MailColor::grey},
        {"nan1", t("NaN"), "Maili buraya yazabilirsiniz", MailColor::grey},
        {"nan2", t(" nan\t"), "Maili buraya yazabilirsiniz", MailColor::grey},
        {"nan3", t("NAN"), "Maili buraya yazabilirsiniz", MailColor::grey},
        {"sifir", store::Cell{0.0}, "Maili buraya yazabilirsiniz", MailColor::grey},
        {"mail", t("veli@example.com"), "veli@example.com", MailColor::black},
        {"bosluklu", t(" veli@example.com "), " veli@example.com ", MailColor::black},
        {"sayi", store::Cell{5.0}, "5", MailColor::black},
        {"ipucu", t("Maili buraya yazabilirsiniz"), "Maili buraya yazabilirsiniz",
         MailColor::black},
        {"nanx", t("nanx"), "nanx", MailColor::black},
    };
    Rows rows;
    for (const auto& s : stored) rows.push_back({t(s.name), s.mail});
    append_rows("ogrenci_listesi", rows);
    listeleri_guncelle(w_);

    for (const auto& s : stored) {
        SCOPED_TRACE(s.name);
        // Start from a text that no row expects, so that a pick that changes nothing fails.
        w_.set_veli_mail("önceki", MailColor::black);
        w_.pick_ogrenci(s.name);
        EXPECT_EQ(w_.veli_mail, s.shown);
        EXPECT_EQ(w_.mail_color, s.color);
    }
    // A name not in the list shows the hint: the entry never shows another student's mail.
    for (const char* other : {"yok", "nan", ""}) {
        w_.set_veli_mail("önceki", MailColor::black);
        w_.pick_ogrenci(other);
        EXPECT_EQ(w_.veli_mail, "Maili buraya yazabilirsiniz") << other;
        EXPECT_EQ(w_.mail_color, MailColor::grey) << other;
    }
    // A name that differs only in case or blanks names the listed student.
    for (const char* same : {"mail ", "MAİL", "  Mail"}) {
        w_.set_veli_mail("önceki", MailColor::grey);
        w_.pick_ogrenci(same);
        EXPECT_EQ(w_.veli_mail, "veli@example.com") << same;
        EXPECT_EQ(w_.mail_color, MailColor::black) << same;
    }
}

TEST_F(ListelerTest, HandlerUsesItsRefreshSnapshot) {
    write_template();
    append_rows("ogrenci_listesi", {{t("Ali"), t("eski@example.com")}});
    listeleri_guncelle(w_);

    // Both saves go to disk while the window keeps the handler of the earlier refresh: Ali gets a
    // new mail, and Can is added without one.
    w_.ogrenci = "Ali";
    w_.veli_mail = "yeni@example.com";
    veriyi_excele_kaydet(w_);
    w_.ogrenci = "Can";
    w_.veli_mail = "";
    veriyi_excele_kaydet(w_);
    EXPECT_EQ(w_.ogrenci_items, std::vector<std::string>{"Ali"});  // saving does not refresh

    w_.pick_ogrenci("Ali");
    EXPECT_EQ(w_.veli_mail, "eski@example.com");
    w_.pick_ogrenci("Can");
    EXPECT_EQ(w_.veli_mail, "Maili buraya yazabilirsiniz");  // not in the snapshot

    listeleri_guncelle(w_, true);
    EXPECT_EQ(w_.ogrenci_items, (std::vector<std::string>{"Ali", "Can"}));
    w_.pick_ogrenci("Ali");
    EXPECT_EQ(w_.veli_mail, "yeni@example.com");
    // Can is now in the snapshot but has no stored mail, so the same hint appears for a different
    // reason than before the refresh.
    w_.pick_ogrenci("Can");
    EXPECT_EQ(w_.veli_mail, "Maili buraya yazabilirsiniz");
    EXPECT_EQ(w_.mail_color, MailColor::grey);
}

}  // namespace
}  // namespace orvelin::entry::testing
