#pragma once
// The window as the commands see it. The real window (app/) implements it with widgets;
// tests implement it with a scripted fake that records every box. Commands never reach
// widgets in any other way.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelin {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

enum class MailColor { black, grey };

class Window {
  public:
    virtual ~Window() = default;

    // Inputs, read afresh by every command that needs them (untrimmed, as typed).
    virtual std::string ogrenci_text() const = 0;    // ogrenci_combo
    virtual std::string kitap_text() const = 0;      // kitap_combo
    virtual std::string veli_mail_text() const = 0;  // veli_mail_entry
    // cal: the date its text names, or nullopt when the text names no date.
    virtual std::optional<CalendarDate> picked_date() const = 0;
    virtual std::string hedef_text() const = 0;  // hedef_entry
    virtual std::string gmail_text() const = 0;  // gmail_entry
    virtual std::string sifre_text() const = 0;  // sifre_entry

    // Drop-down lists. Setting items changes neither the current text nor the mail entry.
    virtual void set_ogrenci_items(const std::vector<std::string>& items) = 0;
    virtual void set_kitap_items(const std::vector<std::string>& items) = 0;
    // Attaches the handler run when the student field changes: a pick from the list, or typing
    // that changes its text. Replaces any handler attached before.
    virtual void set_ogrenci_pick_handler(std::function<void()> handler) = 0;
    // Replaces the mail entry's text and sets its text colour.
    virtual void set_veli_mail(const std::string& text, MailColor color) = 0;

    // Modal boxes; each returns when the teacher has closed it.
    virtual void show_info(const std::string& title, const std::string& text) = 0;
    virtual void show_warning(const std::string& title, const std::string& text) = 0;
    virtual void show_error(const std::string& title, const std::string& text) = 0;
    virtual bool ask_yes_no(const std::string& title, const std::string& text) = 0;
    // A question box whose buttons say what they do, left to right; returns the index of the
    // one pressed. Return presses `buttons[default_button]`; closing the box any other way
    // (Escape, the title bar) picks the last button, the way out.
    virtual int ask_choice(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, int default_button) = 0;

    // Sets the progress bar (0..100) and carries out pending redraw and layout work only.
    virtual void set_progress(int value) = 0;
    // Destroys the main window, which ends the event loop.
    virtual void close_window() = 0;

    // ---- Mailing: the progress of a run ----
    // A run of `total` messages begins: the mail button cannot be pressed until it ends, and
    // the status line and progress bar show "Gönderiliyor: 0 / total".
    virtual void mailing_started(int total) = 0;
    // `sent` of `total` messages are through: "Gönderiliyor: sent / total", the bar follows.
    virtual void mailing_progress(int sent, int total) = 0;
    // The run has ended: the button, status line and progress bar are as they were before.
    virtual void mailing_ended() = 0;
};

}  // namespace orvelin
