// End to end through the real widgets: type a student, a book and a mail and save; refresh;
// pick students from the list; delete the last record answering no, then yes.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/tests/typing_window_test.h"
#include "store/cell.h"
#include "store/paths.h"
#include "store/workbook.h"
#include "tests/support/file_bytes.h"

namespace orvelin::app::testing {
namespace {

using orvelin::test_support::file_bytes;

// Reads the saved file, not the window, and turns each record into one string with a bar after
// every cell, the last included: the cells Momo, Zeynep and 05.01.2026 become
// "Momo|Zeynep|05.01.2026|". An empty sheet gives an empty vector.
std::vector<std::string> veriler_rows() {
    std::vector<std::string> rows;
    for (const auto& record : store::read_sheet_table(store::file_path, "veriler").records) {
        std::string row;
        for (const auto& cell : record) row += store::text_form(cell) + "|";
        rows.push_back(row);
    }
    return rows;
}

// Each test starts with the window shown and active.
class EntryScenario : public TypingWindowTest {
  protected:
    // Overriding SetUp replaces the base one, so it is called by hand, and before the window is
    // opened.
    void SetUp() override {
        TypingWindowTest::SetUp();
        open_window();
    }
};

// One long story whose steps lean on each other: the two saves supply the rows that the refresh
// lists, the picks look up and the delete removes.
TEST_F(EntryScenario, SaveRefreshPickAndDeleteThroughTheWidgets) {
    MainWindow& w = *window_;
    const QString ok = QStringLiteral("Başarılı");

    // The blanks around the name are dropped on saving: the box and the stored row both show "Ali
    // Yılmaz".
    type_into("ogrenci_combo", QStringLiteral("  Ali Yılmaz "));
    type_into("kitap_combo", QStringLiteral("Küçük Prens"));
    type_into("veli_mail_entry", QStringLiteral("ali.veli@example.com"));
    click("btn_kaydet");
    EXPECT_EQ(
        take_boxes(),
        (std::vector<RecordedBox>{{BoxKind::info, ok,
                                   "Kayıt Tamamlandı!\nÖğrenci: Ali Yılmaz\nKitap: Küçük Prens\n"
                                   "Mail: ali.veli@example.com"}}));

    type_into("ogrenci_combo", QStringLiteral("Zeynep"));
    type_into("kitap_combo", QStringLiteral("Momo"));
    // Zeynep is saved without a mail, so her box ends in a bare "Mail: " and picking her later
    // shows the hint.
    type_into("veli_mail_entry", QString());
    click("btn_kaydet");
    EXPECT_EQ(take_boxes(),
              (std::vector<RecordedBox>{
                  {BoxKind::info, ok, "Kayıt Tamamlandı!\nÖğrenci: Zeynep\nKitap: Momo\nMail: "}}));
    // Columns are book, student, date. The date is the field's untouched start value, 5 January
    // 2026.
    EXPECT_EQ(veriler_rows(), (std::vector<std::string>{"Küçük Prens|Ali Yılmaz|05.01.2026|",
                                                        "Momo|Zeynep|05.01.2026|"}));

    // Saving does not refresh the lists; the refresh button does.
    EXPECT_EQ(find<QComboBox>("ogrenci_combo")->count(), 0);
    click("btn_yenile_yeni");
    EXPECT_EQ(
        take_boxes(),
        (std::vector<RecordedBox>{{BoxKind::info, ok, "Listeler en güncel haliyle yenilendi."}}));
    EXPECT_EQ(find<QComboBox>("ogrenci_combo")->count(), 2);
    EXPECT_EQ(find<QComboBox>("kitap_combo")->count(), 2);
    EXPECT_EQ(w.ogrenci_text(), "Zeynep");  // the refresh left the typed text alone

    // The colour tells a stored address from the hint: black text for Ali's mail, grey for the
    // line shown when Zeynep has none.
    auto* mail = find<QLineEdit>("veli_mail_entry");
    pick_student(0);
    EXPECT_EQ(w.ogrenci_text(), "Ali Yılmaz");
    EXPECT_EQ(mail->text(), QStringLiteral("ali.veli@example.com"));
    EXPECT_EQ(mail->palette().color(QPalette::Text), QColor(Qt::black));
    pick_student(1);
    EXPECT_EQ(w.ogrenci_text(), "Zeynep");
    EXPECT_EQ(mail->text(), QStringLiteral("Maili buraya yazabilirsiniz"));
    EXPECT_EQ(mail->palette().color(QPalette::Text), QColor(QStringLiteral("grey")));
    // Picking a student fills the fields without opening a box.
    EXPECT_TRUE(take_boxes().empty());

    const RecordedBox question{
        BoxKind::question, QStringLiteral("Kayıt Silme Onayı"),
        QStringLiteral("En son eklenen şu kayıt silinecek:\n\nÖğrenci: Zeynep\nKitap: Momo\n\n"
                       "Emin misiniz?")};
    // Whole-file bytes are compared, so after a "no" even saving the same rows again in another
    // form would fail the test.
    const std::string before = file_bytes(store::file_path);
    log_.answers = {false};
    click("btn_sil_son");
    EXPECT_EQ(take_boxes(), std::vector<RecordedBox>{question});
    EXPECT_EQ(file_bytes(store::file_path), before);

    // A "yes" gives three boxes in this order: question, deletion, refresh. Unlike a save, a
    // delete refreshes the lists by itself.
    log_.answers = {true};
    click("btn_sil_son");
    EXPECT_EQ(take_boxes(),
              (std::vector<RecordedBox>{
                  question,
                  {BoxKind::info, ok, QStringLiteral("Son kayıt başarıyla silindi.")},
                  {BoxKind::info, ok, QStringLiteral("Listeler en güncel haliyle yenilendi.")}}));
    // The last row added is the one that goes; Ali's earlier row stays as it was.
    EXPECT_EQ(veriler_rows(), std::vector<std::string>{"Küçük Prens|Ali Yılmaz|05.01.2026|"});
    EXPECT_EQ(find<QComboBox>("ogrenci_combo")->count(), 2);  // both students stay listed
}

// A name made only of blanks counts as empty. The book is filled in so that the name is the one
// thing missing, and the bytes show that nothing was written.
TEST_F(EntryScenario, EmptyStudentWarnsAndLeavesTheFileAlone) {
    const std::string before = file_bytes(store::file_path);
    type_into("ogrenci_combo", QStringLiteral("   "));
    type_into("kitap_combo", QStringLiteral("Momo"));
    click("btn_kaydet");
    EXPECT_EQ(take_boxes(),
              (std::vector<RecordedBox>{{BoxKind::warning, QStringLiteral("Hata"),
                                         QStringLiteral("Öğrenci adı boş olamaz!")}}));
    EXPECT_EQ(file_bytes(store::file_path), before);
}

TEST_F(EntryScenario, BothRefreshButtonsAndBothAnalysisButtonsAreWired) {
    const RecordedBox refreshed{BoxKind::info, QStringLiteral("Başarılı"),
                                QStringLiteral("Listeler en güncel haliyle yenilendi.")};
    // Both buttons must give exactly one box with the same text; the name in the message tells
    // which one failed.
    for (const char* name : {"btn_yenile", "btn_yenile_yeni"}) {
        click(name);
        EXPECT_EQ(take_boxes(), std::vector<RecordedBox>{refreshed}) << name;
    }

    // The analysis ends with its closing box and closes the window.
    const RecordedBox done{BoxKind::info, QStringLiteral("Başarılı"),
                           QStringLiteral("Analiz tamamlandı. Tüm veriler yeşil barın gücüyle "
                                          "işlendi!")};
    for (const char* name : {"btn_mevcut", "btn_analiz_dev"}) {
        // The previous round closed the window, so it is shown again before the next button is
        // clicked.
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        click(name);
        const auto boxes = take_boxes();
        // Must come before back(), which is undefined on an empty vector. Just the last box is
        // compared, so others may come before it.
        ASSERT_FALSE(boxes.empty()) << name;
        EXPECT_EQ(boxes.back(), done) << name;
        EXPECT_EQ(find<QProgressBar>("status_bar")->value(), 100) << name;
        // Closing hides the window but window_ still owns it, so its widgets can be read
        // afterwards.
        EXPECT_FALSE(window_->isVisible()) << name;
    }
}

}  // namespace
}  // namespace orvelin::app::testing
