// What the teacher types is what is stored, through the real widgets and real key events: the
// date field takes a typed date whole, the parent's mail follows the student's name, and a
// name that differs from a listed one only in case, blanks or Unicode form is asked about.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/date_field.h"
#include "app/tests/typing_window_test.h"
#include "store/cell.h"
#include "store/paths.h"
#include "store/workbook.h"

namespace orvelin::app::testing {
namespace {

const QString ok = QStringLiteral("Başarılı");

std::vector<std::vector<std::string>> rows_of(const char* sheet) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& record : store::read_sheet_table(store::file_path, sheet).records) {
        std::vector<std::string> row;
        for (const auto& cell : record)
            row.push_back(store::is_missing(cell) ? "-" : store::text_form(cell));
        rows.push_back(row);
    }
    return rows;
}

void add_students(const std::vector<std::pair<std::string, std::string>>& students) {
    store::Workbook wb = store::Workbook::load(store::file_path);
    store::Sheet sheet = wb.sheet("ogrenci_listesi");
    for (const auto& [name, mail] : students) {
        if (mail.empty())
            sheet.append_row({name});
        else
            sheet.append_row({name, mail});
    }
    wb.save(store::file_path);
}

using EntryTyping = TypingWindowTest;

// Four ways a teacher replaces the date, and the other forms, each typed into the field showing
// 14.12.2026 on 14 December 2026, then "💾 Kaydet".
TEST_F(EntryTyping, TheTypedDateIsTheDateStored) {
    orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 12, 14, 9, 0, 0}; });
    open_window();
    auto* cal = find<DateField>("cal");
    EXPECT_EQ(cal->text(), QStringLiteral("14.12.2026"));
    type_into("ogrenci_combo", QStringLiteral("Ali"));
    type_into("kitap_combo", QStringLiteral("Momo"));
    type_into("veli_mail_entry", QStringLiteral("ali@example.com"));

    enum class Start { ctrl_a, double_click_day, end_ten_backspaces, click, tab, end };
    struct Case {
        const char* label;
        Start start;
        QString typed;
        const char* stored;  // nullptr: refused with the box
        const char* refusal;
    };
    const char* unreadable =
        "Okunma tarihi anlaşılamadı.\nTarihi gün.ay.yıl olarak yazın, örneğin 05.01.2026.\n"
        "Kayıt yapılmadı.";
    const Case cases[] = {
        {"Ctrl+A", Start::ctrl_a, "05.01.2026", "05.01.2026", nullptr},
        {"double-click on the day", Start::double_click_day, "05.01.2026", "05.01.2026", nullptr},
        {"End, ten BackSpaces", Start::end_ten_backspaces, "05.01.2026", "05.01.2026", nullptr},
        {"Ctrl+A, slashes", Start::ctrl_a, "05/01/2026", "05.01.2026", nullptr},
        {"a click selects all", Start::click, "5.1.2026", "05.01.2026", nullptr},
        {"Tab selects all", Start::tab, "5-1-2026", "05.01.2026", nullptr},
        {"year first", Start::ctrl_a, "2026-01-05", "05.01.2026", nullptr},
        {"a year ahead", Start::ctrl_a, "14.12.2027", "14.12.2027", nullptr},
        {"no such day", Start::ctrl_a, "31.02.2026", nullptr, unreadable},
        {"digits added at the end", Start::end, "0", nullptr, unreadable},
        {"far ahead", Start::ctrl_a, "14.01.5120", nullptr,
         "Okunma tarihi bugünden bir yıldan fazla ileride: 14.01.5120\nKayıt yapılmadı."},
        {"before 2000", Start::ctrl_a, "01.01.1999", nullptr,
         "Okunma tarihi 2000 yılından önce olamaz: 01.01.1999\nKayıt yapılmadı."},
    };
    auto* student = find<QComboBox>("ogrenci_combo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cal->set_date({2026, 12, 14});
        student->setFocus();
        QApplication::processEvents();
        take_boxes();
        const auto rows_before = rows_of("veriler");

        switch (c.start) {
            case Start::ctrl_a:
                cal->setFocus();
                cal->deselect();
                QTest::keyClick(cal, Qt::Key_A, Qt::ControlModifier);
                break;
            case Start::double_click_day: {
                const QPoint day(cal->contentsRect().left() + 6, cal->height() / 2);
                ASSERT_LE(cal->cursorPositionAt(day), 2);
                QTest::mouseDClick(cal, Qt::LeftButton, {}, day);
                break;
            }
            case Start::end_ten_backspaces:
                cal->setFocus();
                QTest::keyClick(cal, Qt::Key_End);
                for (int i = 0; i < 10; ++i) QTest::keyClick(cal, Qt::Key_Backspace);
                break;
            case Start::click:
                QTest::mouseClick(cal, Qt::LeftButton, {}, cal->rect().center());
                QApplication::processEvents();
                break;
            case Start::tab:
                find<QComboBox>("kitap_combo")->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), cal);
                QApplication::processEvents();
                break;
            case Start::end:
                cal->setFocus();
                QApplication::processEvents();
                QTest::keyClick(cal, Qt::Key_End);
                break;
        }
        QTest::keyClicks(cal, c.typed);
        EXPECT_EQ(cal->marked(), c.stored == nullptr) << cal->text().toStdString();
        click("btn_kaydet");

        auto rows = rows_of("veriler");
        if (c.stored != nullptr) {
            EXPECT_EQ(take_boxes(),
                      (std::vector<RecordedBox>{{BoxKind::info, ok,
                                                 "Kayıt Tamamlandı!\nÖğrenci: Ali\nKitap: Momo\n"
                                                 "Mail: ali@example.com"}}));
            ASSERT_EQ(rows.size(), rows_before.size() + 1);
            EXPECT_EQ(rows.back()[2], c.stored);
            EXPECT_EQ(cal->text(), QString::fromUtf8(c.stored));  // shown as stored once left
        } else {
            EXPECT_EQ(take_boxes(),
                      (std::vector<RecordedBox>{{BoxKind::warning, QStringLiteral("Hatalı Tarih"),
                                                 QString::fromUtf8(c.refusal)}}));
            EXPECT_EQ(rows, rows_before);
        }
    }
}

TEST_F(EntryTyping, TheCalendarStillDropsDown) {
    open_window();
    auto* cal = find<DateField>("cal");
    cal->setFocus();
    QTest::keyClick(cal, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = cal->calendarWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 1, 5));
    // Escape closes it unchanged; Return on a day moved to with the arrow keys takes that day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(cal->text(), QStringLiteral("05.01.2026"));
    cal->show_calendar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(cal->text(), QStringLiteral("06.01.2026"));
    EXPECT_FALSE(cal->marked());
    // The arrow in the field opens it for the mouse; it must have a picture to be found.
    ASSERT_EQ(cal->actions().size(), 1);
    QAction* arrow = cal->actions().front();
    EXPECT_FALSE(arrow->icon().pixmap(16, 16).isNull());
    arrow->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(calendar));
}

// Picking Ayşe shows her parent's mail; typing another name over it shows that student's (or
// the hint), so Ayşe's address is never filed for someone else; an empty entry or the hint
// never erases a stored address.
TEST_F(EntryTyping, TheMailFollowsTheNameInTheField) {
    add_students({{"Ayşe Kaya", "ayse.veli@example.com"}, {"Can Öz ", "can.veli@example.com"}});
    MainWindow& w = open_window();
    auto* mail = find<QLineEdit>("veli_mail_entry");

    // Before any refresh the lists are empty: an empty entry keeps the stored address.
    type_into("ogrenci_combo", QStringLiteral("Ayşe Kaya"));
    type_into("veli_mail_entry", QString());
    click("btn_kaydet");
    EXPECT_EQ(
        take_boxes(),
        (std::vector<RecordedBox>{
            {BoxKind::info, ok,
             "Öğrenci Bilgileri Güncellendi!\nÖğrenci: Ayşe Kaya\nMail: ayse.veli@example.com "
             "(kayıtlı adres korundu)\n(Kitap seçilmediği için veri girişi yapılmadı.)"}}));

    click("btn_yenile");
    take_boxes();
    pick_student(0);
    EXPECT_EQ(mail->text(), QStringLiteral("ayse.veli@example.com"));
    type_into("ogrenci_combo", QStringLiteral("Deniz Yıldız"));
    EXPECT_EQ(mail->text(), QStringLiteral("Maili buraya yazabilirsiniz"));
    EXPECT_EQ(mail->palette().color(QPalette::Text), QColor(QStringLiteral("grey")));
    type_into("kitap_combo", QStringLiteral("Momo"));
    click("btn_kaydet");
    EXPECT_EQ(
        take_boxes(),
        (std::vector<RecordedBox>{
            {BoxKind::info, ok, "Kayıt Tamamlandı!\nÖğrenci: Deniz Yıldız\nKitap: Momo\nMail: "}}));

    // A name typed in another case finds the listed student's mail.
    type_into("ogrenci_combo", QStringLiteral("can öz"));
    EXPECT_EQ(mail->text(), QStringLiteral("can.veli@example.com"));
    EXPECT_EQ(mail->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(w.ogrenci_text(), "can öz");

    EXPECT_EQ(rows_of("ogrenci_listesi"),
              (std::vector<std::vector<std::string>>{{"Ayşe Kaya", "ayse.veli@example.com"},
                                                     {"Can Öz ", "can.veli@example.com"},
                                                     {"Deniz Yıldız", "-"}}));
}

// A typed name that folds to a listed one is asked about; a pick is used exactly as listed.
TEST_F(EntryTyping, OneStudentOneName) {
    add_students({{"Ayşe Kaya", "ayse.veli@example.com"}, {"Can Öz ", "can.veli@example.com"}});
    open_window();
    click("btn_yenile");
    take_boxes();
    const RecordedBox benzer{BoxKind::question, QStringLiteral("Benzer İsim"),
                             QStringLiteral("Listede 'Ayşe Kaya' var. Bu kayıt ona mı ait?")};

    type_into("ogrenci_combo", QStringLiteral("ayşe  KAYA"));
    type_into("kitap_combo", QStringLiteral("Momo"));
    log_.answers = {true};
    click("btn_kaydet");
    auto boxes = take_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], benzer);
    // The typed name already brought Ayşe's mail into the entry.
    EXPECT_EQ(boxes[1].text, QStringLiteral("Kayıt Tamamlandı!\nÖğrenci: Ayşe Kaya\nKitap: Momo\n"
                                            "Mail: ayse.veli@example.com"));

    pick_student(1);  // "Can Öz ", trailing blank and all
    click("btn_kaydet");
    boxes = take_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::info);

    EXPECT_EQ(rows_of("veriler"),
              (std::vector<std::vector<std::string>>{{"Momo", "Ayşe Kaya", "05.01.2026"},
                                                     {"Momo", "Can Öz ", "05.01.2026"}}));
    EXPECT_EQ(rows_of("ogrenci_listesi").size(), 2u);
}

}  // namespace
}  // namespace orvelin::app::testing
