// The widgets of the main window, created and placed in the order of the window's design:
// "Genel İşlemler", "Veri Girişi", the status line and progress bar, the analysis and
// developer buttons, the mailing frame and the footer.

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

#include "app/date_field.h"
#include "app/entry_combo_box.h"
#include "app/main_window.h"
#include "app/placement.h"
#include "app/sized_widgets.h"
#include "app/widget_style.h"

namespace orvelin::app {
namespace {

// Builds the whole widget tree of MainWindow in one pass and afterwards moves just one part of it,
// the class target. build_widgets makes each input and button through the small helpers, gives it
// a parent that owns it, and keeps in members the ones that the rest of the class reads or
// changes. Once the window is up, a resize of the scroll viewport reaches eventFilter, which hands
// the new width to arrange_frame_genel. That compares it with frame_genel_one_row_width and moves
// hedef_row_ beside or below the three buttons, with genel_one_row_ recording the current place.
constexpr int window_width = 700;
constexpr int window_height = 680;
constexpr int frame_padx = 15;  // the labelled frames' outer margin left and right

const QColor white{Qt::white};

// The object name is read as Latin-1, so it has to stay plain ASCII; the title may hold any
// character. An invalid QColor, as frame_veri passes, goes on to style_group_box unchanged.
QGroupBox* labelled_frame(QWidget* parent, const char* name, const QString& title,
                          const QColor& title_color) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    style_group_box(box, title_color);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text,
                    const QColor& background, const QColor& foreground) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    style_button(b, background, foreground);
    return b;
}

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// The label names the input for screen readers and UI automation, and gives it the focus.
void name_input(QLabel* caption, QWidget* input) {
    // The accessible name is a copy taken now: a caption whose text changes later needs this call
    // again.
    caption->setBuddy(input);
    input->setAccessibleName(caption->text());
}

// Returns the layout under its own type, so a call can be chained or kept as a QGridLayout.
// Spacing is zero because the gaps come from the padding given with each widget; the layout's own
// spacing would add to them.
template <class Layout>
Layout* tight(Layout* layout, int margin) {
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

// Runs once, from the constructor and before wire_buttons, which connects through the pointers set
// here; they are null until then. A widget must exist before it is named by a caption or put in
// the tab order, which is why the tab order comes last.
void MainWindow::build_widgets() {
    load_emoji_font();
    setObjectName(QStringLiteral("root"));
    setWindowTitle(QStringLiteral("Orvelin v01- Darvun Öğretmen"));
    resize(window_width, window_height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, window_background);
    setPalette(palette);
    setAutoFillBackground(true);

    // The content scrolls rather than being cut when the window is smaller than it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size down to its own minimum. Without this it would keep
    // a fixed size, the frames could not share spare width and the footer would not reach the
    // bottom edge.
    scroll->setWidgetResizable(true);
    // A scroll area takes focus by default and would be an extra stop for the Tab key.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("root_content"));
    content->setAutoFillBackground(true);
    // content was made without a parent; the scroll area owns it from here on.
    scroll->setWidget(content);
    scroll_viewport_ = scroll->viewport();
    // The viewport is watched, not the window, because its width already leaves out a vertical
    // scroll bar. The members arrange_frame_genel needs are still null here, but a hidden widget
    // gets its resize event only when shown, after they are set.
    scroll_viewport_->installEventFilter(this);
    tight(new QVBoxLayout(this), 0)->addWidget(scroll);
    auto* root = tight(new QVBoxLayout(content), 0);

    // 1-4: "Genel İşlemler" and its three buttons, which share the spare width.
    frame_genel_ = labelled_frame(content, "frame_genel", QStringLiteral("Genel İşlemler"),
                                  QColor(0x00, 0x80, 0xFF));
    genel_grid_ = tight(new QGridLayout(frame_genel_), 2);
    // Column 3, where the class target starts, keeps stretch 0 and so takes only the width it asks
    // for.
    for (int column = 0; column < 3; ++column) genel_grid_->setColumnStretch(column, 1);
    pack_top(root, frame_genel_, {frame_padx, 10}, true);

    btn_sifirdan_ = button(frame_genel_, "btn_sifirdan", QStringLiteral("Sıfırdan Excel Oluştur"),
                           QColor(0xE1, 0xE1, 0xE1), Qt::black);
    set_button_size_chars(btn_sifirdan_, 15);
    btn_sifirdan_->setEnabled(false);
    grid(genel_grid_, btn_sifirdan_, 0, 0, {5, 10}, Sticky::none);

    btn_yenile_ = button(frame_genel_, "btn_yenile", QStringLiteral("🔄 Listeleri Yenile"),
                         QColor(0xBD, 0xBD, 0xBD), Qt::black);
    btn_yenile_->setFont(with_emoji(arial(9, true)));
    set_button_size_chars(btn_yenile_, 15);
    grid(genel_grid_, btn_yenile_, 0, 1, {5, 10}, Sticky::none);

    btn_mevcut_ = button(frame_genel_, "btn_mevcut", QStringLiteral("Mevcut Exceli Analiz Et"),
                         QColor(0xE1, 0xE1, 0xE1), Qt::black);
    set_button_size_chars(btn_mevcut_, 15);
    grid(genel_grid_, btn_mevcut_, 0, 2, {5, 10}, Sticky::none);

    // 5-16: "Veri Girişi", a grid of two columns and a row of three buttons.
    auto* frame_veri =
        labelled_frame(content, "frame_veri", QStringLiteral("Veri Girişi"), QColor());
    auto* veri = tight(new QGridLayout(frame_veri), 2);
    // Column 3 stays empty. The inputs use columns 0 and 1, and the third button of the last row
    // uses column 2.
    veri->setColumnStretch(3, 1);  // the grid keeps to the left; spare width stays right
    pack_top(root, frame_veri, {frame_padx, 5}, true);

    auto* ogrenci_label = label(frame_veri, QStringLiteral("Öğrenci Seçin:"));
    grid(veri, ogrenci_label, 0, 0, {5, 0}, Sticky::w);
    auto* kitap_label = label(frame_veri, QStringLiteral("Kitap Seçin:"));
    grid(veri, kitap_label, 0, 1, {5, 0}, Sticky::w);

    ogrenci_combo_ = new EntryComboBox(35, frame_veri);
    ogrenci_combo_->setObjectName(QStringLiteral("ogrenci_combo"));
    grid(veri, ogrenci_combo_, 1, 0, {5, 5}, Sticky::none);
    kitap_combo_ = new EntryComboBox(35, frame_veri);
    kitap_combo_->setObjectName(QStringLiteral("kitap_combo"));
    grid(veri, kitap_combo_, 1, 1, {5, 5}, Sticky::none);
    name_input(ogrenci_label, ogrenci_combo_);
    name_input(kitap_label, kitap_combo_);

    auto* tarih_label = label(frame_veri, QStringLiteral("Okunma Tarihi:"));
    grid(veri, tarih_label, 2, 0, {5, 0}, Sticky::w);
    auto* mail_label = label(frame_veri, QStringLiteral("Veli E-Posta:"));
    grid(veri, mail_label, 2, 1, {5, 0}, Sticky::w);

    // Shows today's date; the text is taken whole, and the calendar drops down from it.
    auto* cal = new DateField(33, frame_veri);
    cal->setObjectName(QStringLiteral("cal"));
    // Only stored at this point: DateField runs it when the calendar is first opened, long after
    // this function has returned, so it must not capture local variables by reference.
    cal->set_calendar_setup([](QCalendarWidget* calendar) {
        calendar->setFirstDayOfWeek(Qt::Monday);
        style_calendar(calendar);
    });
    grid(veri, cal, 3, 0, {5, 5}, Sticky::none);
    cal_ = cal;
    name_input(tarih_label, cal_);

    veli_mail_entry_ = new CharsLineEdit(38, frame_veri);
    veli_mail_entry_->setObjectName(QStringLiteral("veli_mail_entry"));
    grid(veri, veli_mail_entry_, 3, 1, {5, 5}, Sticky::none);
    name_input(mail_label, veli_mail_entry_);

    btn_kaydet_ = button(frame_veri, "btn_kaydet", QStringLiteral("💾 Kaydet"),
                         QColor(0x2E, 0x7D, 0x32), white);
    btn_kaydet_->setFont(with_emoji(arial(10, true)));
    grid(veri, btn_kaydet_, 4, 0, {2, 10}, Sticky::we);
    btn_sil_son_ = button(frame_veri, "btn_sil_son", QStringLiteral("⚠ Son Kaydı Sil"),
                          QColor(0xC6, 0x28, 0x28), white);
    btn_sil_son_->setFont(arial(10, true));
    grid(veri, btn_sil_son_, 4, 1, {2, 10}, Sticky::we);
    btn_yenile_yeni_ = button(frame_veri, "btn_yenile_yeni", QStringLiteral("🔄 Listeleri Yenile"),
                              QColor(0x21, 0x96, 0xF3), white);
    btn_yenile_yeni_->setFont(with_emoji(arial(10, true)));
    grid(veri, btn_yenile_yeni_, 4, 2, {2, 10}, Sticky::we);

    // 17-18: the status line and the progress bar.
    status_label_ = label(content, QStringLiteral("Sistem Hazır"));
    status_label_->setObjectName(QStringLiteral("status_label"));
    set_text_color(status_label_, QColor(QStringLiteral("grey")));
    pack_top(root, status_label_, {0, 0}, false);

    status_bar_ = new QProgressBar(content);
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    status_bar_->setOrientation(Qt::Horizontal);
    // mailing_progress sets whole percentages, so the range must stay 0 to 100: 3 of 8 mails gives
    // 300 / 8 = 37.
    status_bar_->setRange(0, 100);
    // A new bar has no progress value yet; starting at 0 gives mailing_started a value in range to
    // save and mailing_ended one to put back.
    status_bar_->setValue(0);
    style_progress_bar(status_bar_);
    pack_top(root, status_bar_, {15, 5}, true);

    // 19-20: the class target, packed into the first frame after its buttons.
    auto* hedef_row = tight(new QHBoxLayout, 0);
    auto* hedef_label =
        label(frame_genel_, QStringLiteral("🎯 Sınıf Hedefi (Öğr. Sayısı x Hedef):"));
    hedef_label->setFont(with_emoji(arial(9, true)));
    pack_left(hedef_row, hedef_label, {5, 0}, false);

    hedef_entry_ = new CharsLineEdit(6, frame_genel_);
    hedef_entry_->setObjectName(QStringLiteral("hedef_entry"));
    hedef_entry_->setFont(arial(10, true));
    hedef_entry_->setAlignment(Qt::AlignCenter);
    style_target_entry(hedef_entry_);
    hedef_entry_->setText(QStringLiteral("100"));
    pack_left(hedef_row, hedef_entry_, {5, 0}, false);
    name_input(hedef_label, hedef_entry_);
    // Must agree with the initial true of genel_one_row_. If the row started elsewhere,
    // arrange_frame_genel would take a wide window as already arranged and leave it there.
    genel_grid_->addLayout(hedef_row, 0, 3, Qt::AlignVCenter);
    hedef_row_ = hedef_row;

    // 21-22: the analysis button and the developer button.
    btn_analiz_dev_ = button(content, "btn_analiz_dev", QStringLiteral("🚀 ANALİZİ BAŞLAT"),
                             QColor(0x21, 0x96, 0xF3), white);
    btn_analiz_dev_->setFont(with_emoji(arial(14, true)));
    set_button_size_chars(btn_analiz_dev_, 0, 2);
    pack_top(root, btn_analiz_dev_, {15, 10}, true);

    btn_test_motoru_ =
        button(content, "btn_test_motoru", QStringLiteral("🛠 Geliştirici: Test Verisi Bas"),
               QColor(0xFF, 0xAE, 0xC8), white);
    btn_test_motoru_->setFont(with_emoji(arial(8)));
    btn_test_motoru_->setEnabled(false);
    pack_top(root, btn_test_motoru_, {0, 2}, false);

    // 23-28: the mailing frame.
    auto* frame_mail =
        labelled_frame(content, "frame_mail", QStringLiteral("✉ Velilere Karne Gönderimi"),
                       QColor(0x2E, 0x7D, 0x32));
    auto* mail = tight(new QGridLayout(frame_mail), 2);
    // The captions and inputs in columns 0 and 1 keep their own width; the empty column 2 takes
    // the rest.
    mail->setColumnStretch(2, 1);
    pack_top(root, frame_mail, {frame_padx, 10}, true);

    auto* gmail_label = label(frame_mail, QStringLiteral("Gmail Adresiniz:"));
    grid(mail, gmail_label, 0, 0, {5, 0}, Sticky::w);
    gmail_entry_ = new CharsLineEdit(60, frame_mail);
    gmail_entry_->setObjectName(QStringLiteral("gmail_entry"));
    grid(mail, gmail_entry_, 0, 1, {5, 5}, Sticky::none);
    name_input(gmail_label, gmail_entry_);

    auto* sifre_label = label(frame_mail, QStringLiteral("Uygulama Şifresi:"));
    grid(mail, sifre_label, 1, 0, {5, 0}, Sticky::w);
    sifre_entry_ = new CharsLineEdit(60, frame_mail);
    sifre_entry_->setObjectName(QStringLiteral("sifre_entry"));
    // Affects the display only: sifre_text reads text(), which returns the characters as typed.
    mask_with_stars(sifre_entry_);
    grid(mail, sifre_entry_, 1, 1, {5, 5}, Sticky::none);
    name_input(sifre_label, sifre_entry_);

    btn_toplu_mail_ =
        button(frame_mail, "btn_toplu_mail", QStringLiteral("Karneleri Velilere Gönder"),
               QColor(0x2E, 0x7D, 0x32), white);
    btn_toplu_mail_->setFont(arial(10, true));
    grid(mail, btn_toplu_mail_, 2, 0, {5, 10}, Sticky::we, 2);

    // 29-30: the footer against the bottom edge.
    root->addStretch(1);
    auto* footer_frame = new QFrame(content);
    footer_frame->setObjectName(QStringLiteral("footer_frame"));
    auto* footer = tight(new QVBoxLayout(footer_frame), 0);
    pack_top(root, footer_frame, {0, 10}, true);

    auto* telif_label =
        new QLabel(QStringLiteral("© 2026 Orvelin — Tüm hakları saklıdır."), footer_frame);
    telif_label->setObjectName(QStringLiteral("telif_label"));
    telif_label->setFont(arial(8, false, true));
    set_text_color(telif_label, QColor(0x3F, 0x48, 0xCC));
    pack_top(footer, telif_label, {0, 0}, false);

    // Keyboard order follows the reading order, not the order of creation.
    QWidget* order[] = {btn_sifirdan_,
                        btn_yenile_,
                        btn_mevcut_,
                        hedef_entry_,
                        ogrenci_combo_,
                        kitap_combo_,
                        cal_,
                        veli_mail_entry_,
                        btn_kaydet_,
                        btn_sil_son_,
                        btn_yenile_yeni_,
                        btn_analiz_dev_,
                        btn_test_motoru_,
                        gmail_entry_,
                        sifre_entry_,
                        btn_toplu_mail_};
    // Each call places one widget right after the one before it, so the pairs must run front to
    // back; 16 widgets make 15 pairs. Disabled buttons keep their place and are skipped while
    // disabled.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The window is not shown yet; Qt remembers this choice and applies it when the window becomes
    // active.
    ogrenci_combo_->setFocus();  // the teacher starts by typing or picking a student
}

// Adds up preferred widths, not current ones, so the answer is the same in either arrangement and
// the row cannot flip back and forth at one width. The three buttons must stay in row 0, as an
// empty cell would yield a null item.
int MainWindow::frame_genel_one_row_width() const {
    int width = 0;
    for (int column = 0; column < 3; ++column)
        width += genel_grid_->itemAtPosition(0, column)->sizeHint().width();
    width += hedef_row_->sizeHint().width();
    const QMargins grid = genel_grid_->contentsMargins();
    const QMargins frame = frame_genel_->contentsMargins();
    // The outer margin counts on both sides, 2 * 15 = 30, because the result is compared with the
    // viewport's width, not the frame's.
    return width + grid.left() + grid.right() + frame.left() + frame.right() + 2 * frame_padx;
}

void MainWindow::arrange_frame_genel(int available_width) {
    const bool one_row = available_width >= frame_genel_one_row_width();
    // Most resize steps do not cross the limit; leaving here spares the grid a new layout for each
    // of them.
    if (one_row == genel_one_row_) return;
    genel_one_row_ = one_row;
    // Takes the row out without deleting it and clears its parent. addLayout refuses a layout that
    // still has one, so this must come first.
    genel_grid_->removeItem(hedef_row_);
    if (one_row) {
        // Drops the bottom margin of the two-row form, which would lift the target above the
        // buttons' middle line.
        hedef_row_->setContentsMargins(0, 0, 0, 0);
        genel_grid_->addLayout(hedef_row_, 0, 3, Qt::AlignVCenter);
    } else {
        // Only the bottom margin changes; a left or right one would alter the width that
        // frame_genel_one_row_width measures.
        hedef_row_->setContentsMargins(0, 0, 0, 10);
        // Row 1, from column 0, one row high and three columns wide: centred under the buttons,
        // with column 3 left empty.
        genel_grid_->addLayout(hedef_row_, 1, 0, 1, 3, Qt::AlignCenter);
    }
}

// Runs before the viewport handles the event, so the width comes from the event itself. The base
// class returns false, which lets the resize go on to the scroll area; returning true would stop
// it from fitting the content.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_viewport_ && event->type() == QEvent::Resize)
        arrange_frame_genel(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvelin::app
