#pragma once
// The window driven as the teacher drives it: typed keys, mouse clicks on buttons and on the
// student list, and the boxes it showed taken in order.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "app/tests/app_test_support.h"

namespace orvelin::app::testing {

// Key presses for every character; keys go to the widget itself, not its line edit. Letters
// outside ASCII (ı, ü, ç) have no key code of their own and arrive as text, as from a keyboard.
inline void type_text(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), {});
        }
    }
}

// A working folder with the program's files in place; open_window() shows the window.
class TypingWindowTest : public WorkingFolderTest {
  protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        prepare_working_files();
    }

    MainWindow& open_window() {
        MainWindow& w = make_window();
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // Replaces the text of an entry or drop-down by typing, as the teacher would.
    void type_into(const char* name, const QString& text) {
        QWidget* input = find<QWidget>(name);
        input->setFocus();
        auto* line = qobject_cast<QLineEdit*>(input);
        if (auto* combo = qobject_cast<QComboBox*>(input)) line = combo->lineEdit();
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(input, Qt::Key_Delete);
        else
            type_text(input, text);
        ASSERT_EQ(line->text(), text);
    }

    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // Opens the student list and clicks the item `row`.
    void pick_student(int row) {
        auto* combo = find<QComboBox>("ogrenci_combo");
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QRect item = view->visualRect(combo->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    }

    std::vector<RecordedBox> take_boxes() { return std::exchange(log_.boxes, {}); }
};

}  // namespace orvelin::app::testing
