#include "app/main_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <exception>

#include "app/date_field.h"
#include "app/entry_combo_box.h"
#include "common/console.h"
#include "entry/commands.h"
#include "mail/mailleri_gonder_motoru.h"
#include "reports/analysis_run.h"

namespace orvelin::app {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// Replaces a drop-down's items and keeps whatever text the teacher has in it. The list's
// current item follows that text (the first item equal to it, or none), so an arrow key moves
// on from what the teacher sees, not from an item the field does not show.
void replace_items(QComboBox* combo, const std::vector<std::string>& items) {
    const QSignalBlocker blocker(combo);
    const QString text = combo->currentText();
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items) list.append(q(item));
    combo->clear();
    combo->addItems(list);
    const int shown = static_cast<int>(list.indexOf(text));
    combo->setCurrentIndex(shown);
    combo->setEditText(text);
    QAbstractItemView* view = combo->view();
    const QSignalBlocker view_blocker(view->selectionModel());
    view->selectionModel()->clear();
    if (shown >= 0) view->setCurrentIndex(combo->model()->index(shown, 0));
}

}  // namespace

MainWindow::MainWindow(Settings settings, std::unique_ptr<BoxPresenter> boxes)
    : settings_(std::move(settings)), boxes_(std::move(boxes)) {
    if (!boxes_) boxes_ = std::make_unique<MessageBoxPresenter>(this);
    build_widgets();
    wire_buttons();
}

MainWindow::~MainWindow() = default;

void MainWindow::run_command(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        console_line(e.what());
    } catch (...) {
        console_line("Beklenmeyen hata");
    }
}

void MainWindow::wire_buttons() {
    // btn_sifirdan stays disabled and has no action.
    auto refresh = [this] { run_command([this] { entry::listeleri_guncelle(*this, false); }); };
    auto analyse = [this] {
        run_command([this] { reports::analiz_merkezi_komuta(*this, settings_); });
    };
    connect(btn_yenile_, &QPushButton::clicked, this, refresh);
    connect(btn_yenile_yeni_, &QPushButton::clicked, this, refresh);
    connect(btn_mevcut_, &QPushButton::clicked, this, analyse);
    connect(btn_analiz_dev_, &QPushButton::clicked, this, analyse);
    connect(btn_kaydet_, &QPushButton::clicked, this,
            [this] { run_command([this] { entry::veriyi_excele_kaydet(*this); }); });
    connect(btn_sil_son_, &QPushButton::clicked, this,
            [this] { run_command([this] { entry::son_kaydi_sil(*this); }); });
    // Created disabled and never enabled; the action is wired all the same.
    connect(btn_test_motoru_, &QPushButton::clicked, this,
            [this] { run_command([this] { entry::test_verisi_yukle(*this); }); });
    connect(btn_toplu_mail_, &QPushButton::clicked, this,
            [this] { run_command([this] { mail::mailleri_gonder_motoru(*this, settings_); }); });

    // A pick from the list and typing that changes the student's name both run the student
    // handler, so the mail entry always belongs to the name the field holds.
    auto student_changed = [this] {
        if (!ogrenci_handler_) return;
        const auto handler = ogrenci_handler_;  // the handler may attach a new one
        run_command(handler);
    };
    ogrenci_combo_->on_pick(student_changed);
    connect(ogrenci_combo_, &QComboBox::editTextChanged, this, student_changed);
}

std::string MainWindow::ogrenci_text() const { return s(ogrenci_combo_->currentText()); }
std::string MainWindow::kitap_text() const { return s(kitap_combo_->currentText()); }
std::string MainWindow::veli_mail_text() const { return s(veli_mail_entry_->text()); }
std::string MainWindow::hedef_text() const { return s(hedef_entry_->text()); }
std::string MainWindow::gmail_text() const { return s(gmail_entry_->text()); }
std::string MainWindow::sifre_text() const { return s(sifre_entry_->text()); }

std::optional<CalendarDate> MainWindow::picked_date() const { return cal_->date(); }

void MainWindow::set_ogrenci_items(const std::vector<std::string>& items) {
    replace_items(ogrenci_combo_, items);
}

void MainWindow::set_kitap_items(const std::vector<std::string>& items) {
    replace_items(kitap_combo_, items);
}

void MainWindow::set_ogrenci_pick_handler(std::function<void()> handler) {
    ogrenci_handler_ = std::move(handler);
}

void MainWindow::set_veli_mail(const std::string& text, MailColor color) {
    veli_mail_entry_->setText(q(text));
    QPalette palette = veli_mail_entry_->palette();
    palette.setColor(QPalette::Text,
                     color == MailColor::grey ? QColor(QStringLiteral("grey")) : QColor(Qt::black));
    veli_mail_entry_->setPalette(palette);
}

void MainWindow::show_info(const std::string& title, const std::string& text) {
    boxes_->show(BoxKind::info, q(title), q(text));
}
void MainWindow::show_warning(const std::string& title, const std::string& text) {
    boxes_->show(BoxKind::warning, q(title), q(text));
}
void MainWindow::show_error(const std::string& title, const std::string& text) {
    boxes_->show(BoxKind::error, q(title), q(text));
}
bool MainWindow::ask_yes_no(const std::string& title, const std::string& text) {
    return boxes_->ask_yes_no(q(title), q(text));
}

int MainWindow::ask_choice(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, int default_button) {
    QStringList names;
    for (const auto& b : buttons) names.append(q(b));
    return boxes_->ask_choice(q(title), q(text), names, default_button);
}

void MainWindow::set_progress(int value) {
    status_bar_->setValue(value);
    // Pending layout and drawing only: clicks and key presses wait until the command ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    status_bar_->repaint();
}

void MainWindow::close_window() {
    // Closing the last window ends the event loop; the object itself goes when the program's
    // start-up function returns, never while a command is still running on it.
    close();
}

// ---- Mailing ----

void MainWindow::mailing_started(int total) {
    btn_toplu_mail_->setEnabled(false);  // a second press cannot start a second run
    status_before_run_ = status_label_->text();
    bar_before_run_ = status_bar_->value();
    mailing_progress(0, total);
}

void MainWindow::mailing_progress(int sent, int total) {
    status_label_->setText(QStringLiteral("Gönderiliyor: %1 / %2").arg(sent).arg(total));
    status_bar_->setValue(total > 0 ? sent * 100 / total : 0);
}

void MainWindow::mailing_ended() {
    status_label_->setText(status_before_run_);
    status_bar_->setValue(bar_before_run_);
    btn_toplu_mail_->setEnabled(true);
}

}  // namespace orvelin::app
