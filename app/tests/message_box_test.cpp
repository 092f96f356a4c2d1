// The real message boxes: kind, title, plain text and Turkish buttons. A timer answers each
// box as soon as it is open, so nothing waits for a person.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/box_presenter.h"

namespace orvelin::app {
namespace {

struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    bool text_fits = false;  // the whole text lies inside the box, nothing cut off
};

// Waits for the next modal box to be open and hands it to `act`, once.
void on_next_box(std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}

// Waits for the next modal box, records it and presses the button `which` (or, when `labelled`
// is given, the button with that text).
void answer_next_box(SeenBox& seen, QMessageBox::StandardButton which,
                     const QString& labelled = {}) {
    on_next_box([&seen, which, labelled](QMessageBox* box) {
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove(u'&');
        // A label whose narrowest layout is wider than the label has cut its text off.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        seen.text_fits = label && label->minimumSizeHint().width() <= label->width() &&
                         label->heightForWidth(label->width()) <= label->height() &&
                         box->rect().contains(label->geometry());
        if (labelled.isEmpty()) {
            box->button(which)->click();
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == labelled) b->click();
    });
}

TEST(MessageBoxes, QuestionHasTurkishYesAndNo) {
    QWidget parent;
    MessageBoxPresenter boxes(&parent);
    const QString text =
        QStringLiteral("En son eklenen şu kayıt silinecek:\n\nÖğrenci: <b>Ali</b>");
    for (const bool yes : {false, true}) {
        SeenBox seen;
        answer_next_box(seen, yes ? QMessageBox::Yes : QMessageBox::No);
        EXPECT_EQ(boxes.ask_yes_no(QStringLiteral("Kayıt Silme Onayı"), text), yes);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.title, QStringLiteral("Kayıt Silme Onayı"));
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.format, Qt::PlainText);
        seen.buttons.sort();
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır")}));
    }
}

// The data check's box: its buttons say "Devam" and "Vazgeç"; Escape or closing means Vazgeç.
TEST(MessageBoxes, ChoiceHasItsOwnButtonTexts) {
    QWidget parent;
    MessageBoxPresenter boxes(&parent);
    for (const bool go_on : {false, true}) {
        SeenBox seen;
        answer_next_box(seen, QMessageBox::NoButton,
                        go_on ? QStringLiteral("Devam") : QStringLiteral("Vazgeç"));
        EXPECT_EQ(boxes.ask_choice(QStringLiteral("Veri Kontrolü"), QStringLiteral("• <i>Ali</i>"),
                                   {QStringLiteral("Devam"), QStringLiteral("Vazgeç")}, 1),
                  go_on ? 0 : 1);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.title, QStringLiteral("Veri Kontrolü"));
        EXPECT_EQ(seen.format, Qt::PlainText);
        seen.buttons.sort();
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("Devam"), QStringLiteral("Vazgeç")}));
    }
    on_next_box([](QMessageBox* box) { box->reject(); });  // Escape or the window's close button
    EXPECT_EQ(boxes.ask_choice(QStringLiteral("Veri Kontrolü"), QStringLiteral("x"),
                               {QStringLiteral("Devam"), QStringLiteral("Vazgeç")}, 1),
              1);
}

// Return presses the button the caller named: "Vazgeç" on the data check's box, which lists
// problems, and the first button on the mailing's questions.
TEST(MessageBoxes, ReturnPressesTheDefaultButton) {
    QWidget parent;
    MessageBoxPresenter boxes(&parent);
    const struct {
        QStringList buttons;
        int default_button;
    } cases[] = {
        {{QStringLiteral("Devam"), QStringLiteral("Vazgeç")}, 1},
        {{QStringLiteral("Gönder"), QStringLiteral("Vazgeç")}, 0},
        {{QStringLiteral("Kalanlara Gönder"), QStringLiteral("Hepsine Gönder"),
          QStringLiteral("Vazgeç")},
         0},
    };
    for (const auto& c : cases) {
        on_next_box([](QMessageBox* box) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
        EXPECT_EQ(boxes.ask_choice(QStringLiteral("Soru"), QStringLiteral("x"), c.buttons,
                                   c.default_button),
                  c.default_button)
            << c.buttons.join(u'/').toStdString();
    }
}

TEST(MessageBoxes, EachKindHasItsIcon) {
    QWidget parent;
    MessageBoxPresenter boxes(&parent);
    const std::pair<BoxKind, QMessageBox::Icon> kinds[] = {
        {BoxKind::info, QMessageBox::Information},
        {BoxKind::warning, QMessageBox::Warning},
        {BoxKind::error, QMessageBox::Critical},
    };
    for (const auto& [kind, icon] : kinds) {
        SeenBox seen;
        answer_next_box(seen, QMessageBox::Ok);
        boxes.show(kind, QStringLiteral("Hata"), QStringLiteral("Dosya bulunamadı!"));
        EXPECT_EQ(seen.icon, icon);
        EXPECT_EQ(seen.title, QStringLiteral("Hata"));
        EXPECT_EQ(seen.text, QStringLiteral("Dosya bulunamadı!"));
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("Tamam")});
    }
}

// Long names and paths wrap inside the box instead of running past its right edge; the text
// reads the same, only invisible break chances are added.
TEST(MessageBoxes, LongTextsWrapInsideTheBox) {
    QWidget parent;
    MessageBoxPresenter boxes(&parent);
    const QString name = QStringLiteral(
        "Muhammed Emin Abdurrahman Çağlayan Karadenizli Yıldırımoğlu Şahinbey Gümüşhaneli "
        "Kılıçarslan Ahmet Selim Bora Can");
    const QString texts[] = {
        QStringLiteral("Kayıt başarıyla eklendi:\n\nÖğrenci: ") + name,
        QStringLiteral("Kayıt hatası: /home/ogretmen/Belgeler/Sinif_5A/Ciktilar/karneler/") +
            QString(name).remove(u' ') + QStringLiteral("_Karne.pdf: izin yok"),
        QStringLiteral("Dosya bulunamadı!"),
    };
    for (const QString& text : texts) {
        SeenBox seen;
        answer_next_box(seen, QMessageBox::Ok);
        boxes.show(BoxKind::error, QStringLiteral("Hata"), text);
        EXPECT_TRUE(seen.text_fits) << text.toStdString();
        EXPECT_EQ(seen.text.remove(QChar(0x200B)), text);
    }
    SeenBox seen;
    answer_next_box(seen, QMessageBox::No);
    boxes.ask_yes_no(QStringLiteral("Kayıt Silme Onayı"), texts[1]);
    EXPECT_TRUE(seen.text_fits);
}

}  // namespace
}  // namespace orvelin::app
