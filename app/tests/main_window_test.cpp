// The main window: its widgets, their texts, looks, states, names and order, and the
// window interface the commands use.

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/date_field.h"
#include "app/tests/app_test_support.h"

namespace orvelin::app::testing {
namespace {

using Window = WorkingFolderTest;

// Finds labels by their text, for those without an object name. The whole text must match, emoji
// and colon included; the first match wins, and null means there is none.
QLabel* label_with_text(QWidget* root, const QString& text) {
    for (auto* l : root->findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

// The named widget that is, or contains, `w`.
QString owner_name(QWidget* w) {
    // The walk starts at the widget itself and goes up through its parents. Names starting with
    // "qt_" belong to Qt's own inner widgets, so they are passed over for the window's own name
    // above them. A null widget, or a chain with no such name, gives an empty string.
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

// Whether the picture holds the colour, as the core of a glyph does.
bool has_colour(const QImage& image, const QColor& colour) {
    // The match is exact. Smoothed edges of a letter are mixtures of text and background, but a
    // single pixel of the pure colour is enough, and the search stops there.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == colour) return true;
    return false;
}

// Widgets sit in different frames, so their own y values can't be compared; mapped to the window
// they can.
int top_in_window(QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); }

// Checks each button against one table row, partly from its properties and partly from its painted
// picture, so a colour that is set but not drawn fails too.
TEST_F(Window, ButtonsHaveTheirTextsFontsColoursAndStates) {
    MainWindow& w = make_window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Row {
        const char* name;
        const char* parent;
        QString text;
        QColor background;
        QColor foreground;
        int points;  // 0: the toolkit's default font
        bool bold;
        bool enabled;
    };
    const QColor white(Qt::white), black(Qt::black);
    // A new button needs a row here. The two rows with enabled false are the buttons that
    // DisabledButtonsDoNothing clicks.
    const Row rows[] = {
        {"btn_sifirdan", "frame_genel", "Sıfırdan Excel Oluştur", QColor(0xE1E1E1), black, 0, false,
         false},
        {"btn_yenile", "frame_genel", "🔄 Listeleri Yenile", QColor(0xBDBDBD), black, 9, true, true},
        {"btn_mevcut", "frame_genel", "Mevcut Exceli Analiz Et", QColor(0xE1E1E1), black, 0, false,
         true},
        {"btn_kaydet", "frame_veri", "💾 Kaydet", QColor(0x2E7D32), white, 10, true, true},
        {"btn_sil_son", "frame_veri", "⚠ Son Kaydı Sil", QColor(0xC62828), white, 10, true, true},
        {"btn_yenile_yeni", "frame_veri", "🔄 Listeleri Yenile", QColor(0x2196F3), white, 10, true,
         true},
        {"btn_analiz_dev", "root_content", "🚀 ANALİZİ BAŞLAT", QColor(0x2196F3), white, 14, true,
         true},
        {"btn_test_motoru", "root_content", "🛠 Geliştirici: Test Verisi Bas", QColor(0xFFAEC8),
         white, 8, false, false},
        {"btn_toplu_mail", "frame_mail", "Karneleri Velilere Gönder", QColor(0x2E7D32), white, 10,
         true, true},
    };
    for (const Row& r : rows) {
        auto* b = find<QPushButton>(r.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), r.text) << r.name;
        EXPECT_EQ(b->parentWidget()->objectName(), QLatin1String(r.parent)) << r.name;
        const QImage image = b->grab().toImage();
        // Five pixels in from the left at half height lies inside the border and before the
        // centred text, so the pixel shows plain background.
        EXPECT_EQ(QColor(image.pixel(5, image.height() / 2)), r.background) << r.name;
        // A disabled button may draw its text in another shade, so its foreground colour is left
        // unchecked.
        if (r.enabled) {
            EXPECT_TRUE(has_colour(image, r.foreground)) << r.name;
        }
        EXPECT_EQ(b->isEnabled(), r.enabled) << r.name;
        EXPECT_EQ(b->font().bold(), r.bold) << r.name;
        // Buttons with 0 points keep the toolkit's font, which differs between systems, so neither
        // family nor size is compared for them.
        if (r.points) {
            EXPECT_EQ(b->font().family(), QStringLiteral("Arial")) << r.name;
            EXPECT_EQ(b->font().pointSize(), r.points) << r.name;
        }
    }
}

#ifndef Q_OS_WIN
// A text that gains an emoji needs it added to app/fonts/make_emoji_font.py, and its widget the
// window's emoji font; without either the emoji is still drawn, only slowly.
TEST_F(Window, EveryColourEmojiComesFromTheWindowsEmojiFont) {
    make_window();
    QFont emoji_only;
    emoji_only.setFamilies({QStringLiteral("Orvelin Emoji")});
    // Without this, Qt would fill a missing character from another installed font, and the check
    // below could pass for an emoji this font lacks.
    emoji_only.setStyleStrategy(QFont::NoFontMerging);
    // Qt silently substitutes another family when the one asked for is not there. QFontInfo names
    // the font really used, so this stops the test before it measures the wrong one.
    ASSERT_EQ(QFontInfo(emoji_only).family(), QStringLiteral("Orvelin Emoji"));
    const QFontMetrics emoji_font(emoji_only);

    int emoji_texts = 0;
    // A widget matches at most one of the three casts; for other kinds the text stays empty and
    // the widget is skipped below.
    for (QWidget* w : window_->findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
        bool has_emoji = false;
        // An emoji takes two UTF-16 units, so the text is walked by whole code points; 💾 then
        // arrives as the single value 0x1F4BE.
        for (const char32_t c : text.toUcs4()) {
            if (c < 0x1F000) continue;  // ⚠ and ✉ are the text fonts' own, black and white
            has_emoji = true;
            EXPECT_TRUE(emoji_font.inFontUcs4(c)) << qPrintable(text);
        }
        if (!has_emoji) continue;
        ++emoji_texts;
        // The families are tried in order: Arial comes first for the letters, and the emoji font
        // last for what Arial lacks.
        EXPECT_EQ(w->font().families().value(0), QStringLiteral("Arial")) << qPrintable(text);
        EXPECT_EQ(w->font().families().last(), QStringLiteral("Orvelin Emoji")) << qPrintable(text);
    }
    // Two refresh buttons, 💾, 🚀, 🛠 and 🎯 make six. The fixed count also keeps the test from
    // passing when the loop finds no emoji at all.
    EXPECT_EQ(emoji_texts, 6);
}
#endif

// The window is never shown here; all of this is read from properties, without painting or layout.
TEST_F(Window, FramesLabelsAndEntriesAreAsDesigned) {
    MainWindow& w = make_window();
    EXPECT_EQ(find<QGroupBox>("frame_genel")->title(), QStringLiteral("Genel İşlemler"));
    EXPECT_EQ(find<QGroupBox>("frame_veri")->title(), QStringLiteral("Veri Girişi"));
    EXPECT_EQ(find<QGroupBox>("frame_mail")->title(), QStringLiteral("✉ Velilere Karne Gönderimi"));

    struct LabelRow {
        QString text;
        const char* parent;
    };
    const LabelRow labels[] = {
        {"Öğrenci Seçin:", "frame_veri"},
        {"Kitap Seçin:", "frame_veri"},
        {"Okunma Tarihi:", "frame_veri"},
        {"Veli E-Posta:", "frame_veri"},
        {"Sistem Hazır", "root_content"},
        {"🎯 Sınıf Hedefi (Öğr. Sayısı x Hedef):", "frame_genel"},
        {"Gmail Adresiniz:", "frame_mail"},
        {"Uygulama Şifresi:", "frame_mail"},
    };
    // A label that is missing ends the test here, before its parent is read through a null
    // pointer.
    for (const auto& l : labels) {
        QLabel* label = label_with_text(&w, l.text);
        ASSERT_NE(label, nullptr) << l.text.toStdString();
        EXPECT_EQ(label->parentWidget()->objectName(), QLatin1String(l.parent));
    }
    // The frame title's bold font stays on the title.
    EXPECT_FALSE(label_with_text(&w, QStringLiteral("Öğrenci Seçin:"))->font().bold());
    // This label is bold by its own setting, unlike the one above, which must not inherit the bold
    // of its frame's title.
    EXPECT_TRUE(label_with_text(&w, QStringLiteral("🎯 Sınıf Hedefi (Öğr. Sayısı x Hedef):"))
                    ->font()
                    .bold());

    auto* telif = find<QLabel>("telif_label");
    // The wording is left open: it only has to be there.
    EXPECT_FALSE(telif->text().isEmpty());
    EXPECT_TRUE(telif->font().italic());
    EXPECT_EQ(telif->font().pointSize(), 8);
    EXPECT_EQ(telif->palette().color(QPalette::WindowText), QColor(0x3F48CC));
    EXPECT_EQ(telif->parentWidget()->objectName(), QStringLiteral("footer_frame"));

    auto* hedef = find<QLineEdit>("hedef_entry");
    EXPECT_EQ(hedef->text(), QStringLiteral("100"));
    // The alignment may carry a vertical flag as well, so it is masked down to the horizontal part
    // before comparing.
    EXPECT_EQ(hedef->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(hedef->font().bold());
    auto* sifre = find<QLineEdit>("sifre_entry");
    EXPECT_EQ(sifre->echoMode(), QLineEdit::Password);
    sifre->setText(QStringLiteral("gizli şifre"));
    // "gizli şifre" has 5 + 1 + 5 = 11 characters, so 11 asterisks are shown, while text() still
    // returns what was entered.
    EXPECT_EQ(sifre->displayText(), QString(11, u'*'));
    EXPECT_EQ(sifre->text(), QStringLiteral("gizli şifre"));
    EXPECT_EQ(find<QLineEdit>("gmail_entry")->echoMode(), QLineEdit::Normal);

    for (const char* name : {"ogrenci_combo", "kitap_combo"}) {
        auto* combo = find<QComboBox>(name);
        EXPECT_TRUE(combo->isEditable());
        // With NoInsert, pressing Return on a typed name does not add it to the list, so the list
        // holds just the items the window was given.
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(combo->count(), 0);
    }
    auto* cal = find<DateField>("cal");
    EXPECT_NE(cal->calendarWidget(), nullptr);
    auto* bar = find<QProgressBar>("status_bar");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
}

// Each input is tied to its label twice: the accessible name is what a screen reader announces,
// and the buddy links the label to the field it stands for. A reworded label must therefore change
// in both places.
TEST_F(Window, EveryInputIsNamedByItsLabel) {
    MainWindow& w = make_window();
    const std::pair<const char*, QString> inputs[] = {
        {"hedef_entry", "🎯 Sınıf Hedefi (Öğr. Sayısı x Hedef):"},
        {"ogrenci_combo", "Öğrenci Seçin:"},
        {"kitap_combo", "Kitap Seçin:"},
        {"cal", "Okunma Tarihi:"},
        {"veli_mail_entry", "Veli E-Posta:"},
        {"gmail_entry", "Gmail Adresiniz:"},
        {"sifre_entry", "Uygulama Şifresi:"},
    };
    for (const auto& [name, text] : inputs) {
        // The inputs are line edits, combo boxes and a date field, so they are looked up as plain
        // widgets.
        auto* input = find<QWidget>(name);
        EXPECT_EQ(input->accessibleName(), text) << name;
        EXPECT_EQ(label_with_text(&w, text)->buddy(), input) << name;
    }
}

// Walks the focus with real Tab keys and notes each named widget it reaches, until the list is as
// long as the expected one.
TEST_F(Window, TabFollowsTheReadingOrder) {
    MainWindow& w = make_window();
    w.show();
    w.activateWindow();
    // Keyboard focus belongs to the active window; before that focusWidget() may be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    find<QPushButton>("btn_yenile")->setFocus(Qt::TabFocusReason);

    // The first name comes again at the end, which proves that the order closes into a ring. The
    // two disabled buttons are absent because they take no focus.
    const QStringList expected = {"btn_yenile",      "btn_mevcut",     "hedef_entry",
                                  "ogrenci_combo",   "kitap_combo",    "cal",
                                  "veli_mail_entry", "btn_kaydet",     "btn_sil_son",
                                  "btn_yenile_yeni", "btn_analiz_dev", "gmail_entry",
                                  "sifre_entry",     "btn_toplu_mail", "btn_yenile"};
    QStringList seen = {owner_name(QApplication::focusWidget())};
    // The 15 names need 14 changes of focus. The limit of 40 leaves room for extra stops and ends
    // the loop if the focus gets stuck.
    for (int presses = 0; seen.size() < expected.size() && presses < 40; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString now = owner_name(QApplication::focusWidget());
        // Several stops inside one named widget count once, since they give the same owner name in
        // a row.
        if (now != seen.last()) seen << now;
    }
    EXPECT_EQ(seen, expected);
}

// Top to bottom as the window is read, and every text shown whole, at the initial size,
// smaller (the content scrolls instead) and larger.
TEST_F(Window, LayoutReadsTopToBottomAndNothingIsCut) {
    MainWindow& w = make_window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    auto* hazir = label_with_text(&w, QStringLiteral("Sistem Hazır"));
    const std::vector<QWidget*> stack = {find<QWidget>("frame_genel"),
                                         find<QWidget>("frame_veri"),
                                         hazir,
                                         find<QWidget>("status_bar"),
                                         find<QWidget>("btn_analiz_dev"),
                                         find<QWidget>("btn_test_motoru"),
                                         find<QWidget>("frame_mail"),
                                         find<QWidget>("footer_frame")};
    // Comparing each neighbouring pair is enough to prove the whole order; the index in the
    // message points to the lower widget of the failing pair.
    for (std::size_t i = 1; i < stack.size(); ++i)
        EXPECT_LT(top_in_window(stack[i - 1]), top_in_window(stack[i])) << i;

    auto* scroll = w.findChild<QScrollArea*>();
    // The first size is the initial one and the only one where scroll bars are ruled out; the
    // second is too small for the content, the third roomy.
    for (const QSize size : {QSize(700, 680), QSize(420, 360), QSize(1100, 900)}) {
        w.resize(size);
        // A resize takes full effect in the layouts only once the pending events have run, so
        // measuring before this could see old sizes.
        QApplication::processEvents();
        const bool initial = size == QSize(700, 680);
        if (initial) {
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            auto* footer = find<QWidget>("footer_frame");
            // The footer must reach the bottom: in a window 680 high its lower edge lies at 660 or
            // below.
            EXPECT_GE(top_in_window(footer) + footer->height(), w.height() - 20);
        }
        const QWidget* content = scroll->widget();
        for (auto* widget : content->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            // For buttons and labels the size hint is the room their text needs, so being smaller
            // than it means cut text.
            const bool text_widget =
                qobject_cast<QPushButton*>(widget) || qobject_cast<QLabel*>(widget);
            if (!text_widget) continue;
            // Many labels have no object name, so the failure message shows their text instead.
            const QString name = widget->objectName().isEmpty()
                                     ? widget->property("text").toString()
                                     : widget->objectName();
            EXPECT_GE(widget->width(), widget->sizeHint().width())
                << name.toStdString() << " at " << size.width() << "x" << size.height();
            EXPECT_GE(widget->height(), widget->sizeHint().height()) << name.toStdString();
            // Measured against the scrolled content, not the visible part: in the small window a
            // widget may be out of sight but must still be reachable by scrolling.
            const QRect in_content(widget->mapTo(content, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(content->rect().contains(in_content)) << name.toStdString();
        }
    }
}

TEST_F(Window, CalendarAndBoxesSpeakTurkish) {
    make_window();
    auto* cal = find<DateField>("cal");
    EXPECT_EQ(cal->text(), QStringLiteral("05.01.2026"));  // as records store it
    QCalendarWidget* calendar = cal->calendarWidget();
    EXPECT_EQ(calendar->locale().monthName(1), QStringLiteral("Ocak"));
    // QLocale numbers the days from Monday as 1, so this is the short name for Monday.
    EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    // Qt takes the captions of standard Yes and No buttons from this translation context; the
    // ampersand marks the shortcut letter and must survive translation.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Hayır"));
}

TEST_F(Window, ThemedColoursArePainted) {
    make_window();
    auto* bar = find<QProgressBar>("status_bar");
    // The window is not shown, so no layout has sized the bar. At 400 wide and value 50 the filled
    // part ends near x = 200; the samples at 100 and 300 lie well inside each half.
    bar->resize(400, bar->sizeHint().height());
    bar->setValue(50);
    EXPECT_GE(bar->sizeHint().height(), 20);
    EXPECT_LE(bar->sizeHint().height(), 24);
    const QImage bar_image = bar->grab().toImage();
    const int mid = bar_image.height() / 2;
    EXPECT_EQ(QColor(bar_image.pixel(bar_image.width() / 4, mid)), QColor(0x2E7D32));
    EXPECT_EQ(QColor(bar_image.pixel(bar_image.width() * 3 / 4, mid)), QColor(0xE1E1E1));

    QCalendarWidget* calendar = find<DateField>("cal")->calendarWidget();
    calendar->resize(calendar->sizeHint());
    const QImage cal_image = calendar->grab().toImage();
    // This is the name Qt itself gives the calendar's header bar, so the lookup depends on Qt's
    // inner structure.
    auto* nav = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    ASSERT_NE(nav, nullptr);
    // One pixel below the top edge avoids the header's buttons and text. The point is mapped to
    // the calendar because the picture shows all of it.
    const QPoint in_bar = nav->mapTo(calendar, QPoint(nav->width() / 2, 1));
    EXPECT_EQ(QColor(cal_image.pixel(in_bar)), QColor(QStringLiteral("darkblue")));
}

TEST_F(Window, SettingItemsKeepsTheTypedTexts) {
    MainWindow& w = make_window();
    auto* combo = find<QComboBox>("ogrenci_combo");
    combo->setEditText(QStringLiteral("Zeynep"));
    // The repeated "Ali" is kept: the list is shown as given, with three entries.
    w.set_ogrenci_items({"Ali", "Veli", "Ali"});
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(w.ogrenci_text(), "Zeynep");
    w.set_kitap_items({"Momo"});
    // A combo box normally selects the first item added to an empty list; here the field must stay
    // empty rather than show a book nobody chose.
    EXPECT_EQ(w.kitap_text(), "");
    // Emptying the list must not empty the field either.
    w.set_ogrenci_items({});
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(w.ogrenci_text(), "Zeynep");
}

// After a refresh the list's current item is the one the field shows, or none: an arrow key
// moves on from the shown name, never from an item the teacher cannot see.
TEST_F(Window, RefreshKeepsTheCurrentItemInStepWithTheShownText) {
    MainWindow& w = make_window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* combo = find<QComboBox>("ogrenci_combo");
    std::vector<std::string> picks;
    w.set_ogrenci_pick_handler([&] { picks.push_back(w.ogrenci_text()); });

    struct Case {
        QString typed;
        int current;             // the list's current item after the refresh
        std::string after_down;  // the pick that one Down key makes
    };
    // For "Veli" the current item becomes 1, so Down reaches item 2, "Ayşe". Had the earlier pick,
    // item 0, stayed current, Down would have landed on "Veli" itself.
    const Case cases[] = {
        {QStringLiteral("Veli"), 1, "Ayşe"},
        {QStringLiteral("Zeynep"), -1, "Ali"},  // not listed: none, Down takes the first
        {QStringLiteral("Ayşe"), 2, "Ayşe"},    // the last item: Down stays on it
    };
    for (const auto& c : cases) {
        w.set_ogrenci_items({"Ali", "Veli", "Ayşe"});  // an earlier pick: current item 0
        combo->setCurrentIndex(0);
        // Typing over a pick changes the text but not the current index, which stays 0: exactly
        // the mismatch that the next refresh has to settle.
        combo->setEditText(c.typed);
        w.set_ogrenci_items({"Ali", "Veli", "Ayşe"});
        EXPECT_EQ(w.ogrenci_text(), c.typed.toStdString());
        EXPECT_EQ(combo->currentIndex(), c.current) << c.typed.toStdString();
        // The open list keeps a current row of its own, which must agree with the combo box; an
        // invalid index reports row -1, the same value as no current item.
        EXPECT_EQ(combo->view()->currentIndex().row(), c.current) << c.typed.toStdString();
        combo->setFocus();
        picks.clear();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(w.ogrenci_text(), c.after_down) << c.typed.toStdString();
    }
}

// The student handler follows the field: every change of its text, typed or picked, runs the
// latest handler once the text has changed; finishing the typing runs nothing more.
TEST_F(Window, TypingAndPicksRunTheLatestHandler) {
    MainWindow& w = make_window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* combo = find<QComboBox>("ogrenci_combo");

    // Before the first refresh: no items, no handler; keys do nothing harmful.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);

    std::vector<std::string> first_picks, picks;
    w.set_ogrenci_items({"Ali", "Veli", "Ayşe"});
    w.set_ogrenci_pick_handler([&] { first_picks.push_back(w.ogrenci_text()); });
    // Setting a handler replaces the earlier one. first_picks stays in place to prove at the end
    // that the old handler never ran.
    w.set_ogrenci_pick_handler([&] { picks.push_back(w.ogrenci_text()); });

    // Typing runs it at each change; Return and Tab change nothing and the text stays as typed.
    combo->setFocus();
    // Four keys give four calls, each seeing the text after its key. A field that completed names
    // by itself would show up here as a longer text than was typed.
    QTest::keyClicks(combo, "Veli");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(w.ogrenci_text(), "Veli");
    EXPECT_EQ(picks, (std::vector<std::string>{"V", "Ve", "Vel", "Veli"}));
    QTest::keyClick(combo, Qt::Key_Tab);
    combo->setFocus();
    // With the old text selected, the first key replaces it. "ali" differs from the listed "Ali"
    // only in case, and leaving the field must not swap it for the listed form.
    combo->lineEdit()->selectAll();
    picks.clear();
    QTest::keyClicks(combo, "ali");
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(w.ogrenci_text(), "ali");
    EXPECT_EQ(picks, (std::vector<std::string>{"a", "al", "ali"}));

    // A pick with the keys.
    picks.clear();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_FALSE(picks.empty());
    // One pick may run the handler more than once, so just the last call is held against the text
    // now shown.
    EXPECT_EQ(picks.back(), w.ogrenci_text());

    // A pick with the mouse from the open list.
    picks.clear();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The open list is a window of its own and has to be on screen before its rows have a position
    // to click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // Row 2 is "Ayşe". The rectangle is in the viewport's coordinates, so the click goes to the
    // viewport and not to the view.
    const QRect item = view->visualRect(combo->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_FALSE(picks.empty());
    EXPECT_EQ(picks.back(), "Ayşe");
    EXPECT_TRUE(first_picks.empty());
}

TEST_F(Window, MailColourProgressAndClose) {
    MainWindow& w = make_window();
    auto* mail = find<QLineEdit>("veli_mail_entry");
    w.set_veli_mail("veli@example.com", MailColor::black);
    EXPECT_EQ(mail->text(), QStringLiteral("veli@example.com"));
    EXPECT_EQ(mail->palette().color(QPalette::Text), QColor(Qt::black));
    w.set_veli_mail("Maili buraya yazabilirsiniz", MailColor::grey);
    EXPECT_EQ(w.veli_mail_text(), "Maili buraya yazabilirsiniz");
    // Switching from an address to the hint must change the colour along with the text, or a hint
    // would look like a real address.
    EXPECT_EQ(mail->palette().color(QPalette::Text), QColor(QStringLiteral("grey")));

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int value : {0, 35, 70, 100}) {
        w.set_progress(value);
        EXPECT_EQ(find<QProgressBar>("status_bar")->value(), value);
    }
    w.close_window();
    // Closing only hides the window; window_ still owns it, so asking it afterwards is valid.
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Window, DisabledButtonsDoNothing) {
    make_window();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    for (const char* name : {"btn_sifirdan", "btn_test_motoru"}) {
        auto* b = find<QPushButton>(name);
        // Qt does not deliver mouse clicks to a disabled widget, so the press must leave no trace.
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(log_.boxes.empty());
    // The working folder starts empty, so a "Ciktilar" folder could only come from making the
    // window or from one of these clicks.
    EXPECT_FALSE(std::filesystem::exists("Ciktilar"));
}

}  // namespace
}  // namespace orvelin::app::testing
