#pragma once
// The main window: it builds the widgets, wires each button to its command and implements
// the window interface the commands talk to. It holds no command logic of its own.

#include <QWidget>
#include <functional>
#include <memory>

#include "app/box_presenter.h"
#include "common/settings.h"
#include "common/window.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace orvelin::app {

class DateField;
class EntryComboBox;

class MainWindow final : public QWidget, public Window {
  public:
    // `boxes` shows the modal boxes; null means real message boxes over this window.
    explicit MainWindow(Settings settings, std::unique_ptr<BoxPresenter> boxes = nullptr);
    ~MainWindow() override;

    std::string ogrenci_text() const override;
    std::string kitap_text() const override;
    std::string veli_mail_text() const override;
    std::optional<CalendarDate> picked_date() const override;
    std::string hedef_text() const override;
    std::string gmail_text() const override;
    std::string sifre_text() const override;

    void set_ogrenci_items(const std::vector<std::string>& items) override;
    void set_kitap_items(const std::vector<std::string>& items) override;
    void set_ogrenci_pick_handler(std::function<void()> handler) override;
    void set_veli_mail(const std::string& text, MailColor color) override;

    void show_info(const std::string& title, const std::string& text) override;
    void show_warning(const std::string& title, const std::string& text) override;
    void show_error(const std::string& title, const std::string& text) override;
    bool ask_yes_no(const std::string& title, const std::string& text) override;
    int ask_choice(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons, int default_button) override;

    void set_progress(int value) override;
    void close_window() override;

    // ---- Mailing: the progress of a run ----
    void mailing_started(int total) override;
    void mailing_progress(int sent, int total) override;
    void mailing_ended() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Widgets in the order they are created (main_window_layout.cpp).
    void build_widgets();
    // The first frame holds its three buttons and the class target in one row when the
    // window is wide enough for all of them, otherwise the target moves to a second row.
    void arrange_frame_genel(int available_width);
    int frame_genel_one_row_width() const;
    // Button actions.
    void wire_buttons();
    // Runs a button's command; a failure that escapes it goes to the console and the window
    // keeps running.
    static void run_command(const std::function<void()>& command);

    Settings settings_;
    std::unique_ptr<BoxPresenter> boxes_;
    std::function<void()> ogrenci_handler_;

    QWidget* scroll_viewport_ = nullptr;
    QGroupBox* frame_genel_ = nullptr;
    QGridLayout* genel_grid_ = nullptr;
    QLayout* hedef_row_ = nullptr;
    bool genel_one_row_ = true;

    QPushButton* btn_sifirdan_ = nullptr;
    QPushButton* btn_yenile_ = nullptr;
    QPushButton* btn_mevcut_ = nullptr;
    EntryComboBox* ogrenci_combo_ = nullptr;
    EntryComboBox* kitap_combo_ = nullptr;
    DateField* cal_ = nullptr;
    QLineEdit* veli_mail_entry_ = nullptr;
    QPushButton* btn_kaydet_ = nullptr;
    QPushButton* btn_sil_son_ = nullptr;
    QPushButton* btn_yenile_yeni_ = nullptr;
    QProgressBar* status_bar_ = nullptr;
    QLineEdit* hedef_entry_ = nullptr;
    QPushButton* btn_analiz_dev_ = nullptr;
    QPushButton* btn_test_motoru_ = nullptr;
    QLineEdit* gmail_entry_ = nullptr;
    QLineEdit* sifre_entry_ = nullptr;
    QPushButton* btn_toplu_mail_ = nullptr;

    // The status line, and what it and the bar showed before a mailing run.
    QLabel* status_label_ = nullptr;
    QString status_before_run_;
    int bar_before_run_ = 0;
};

}  // namespace orvelin::app
