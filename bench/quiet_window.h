#pragma once
// A window for benchmarks: it answers nothing and notes how a command ended (its success box,
// its error text, whether it closed the window).

#include <optional>
#include <string>
#include <vector>

#include "common/window.h"

namespace orvelin::bench {

class QuietWindow : public Window {
  public:
    bool succeeded = false;
    bool closed = false;
    std::string error;
    std::string ogrenci_text() const override { return {}; }
    std::string kitap_text() const override { return {}; }
    std::string veli_mail_text() const override { return {}; }
    std::optional<orvelin::CalendarDate> picked_date() const override {
        return orvelin::CalendarDate{2026, 1, 5};
    }
    std::string hedef_text() const override { return "100"; }
    std::string gmail_text() const override { return {}; }
    std::string sifre_text() const override { return {}; }
    void set_ogrenci_items(const std::vector<std::string>&) override {}
    void set_kitap_items(const std::vector<std::string>&) override {}
    void set_ogrenci_pick_handler(std::function<void()>) override {}
    void set_veli_mail(const std::string&, MailColor) override {}
    void show_info(const std::string&, const std::string&) override { succeeded = true; }
    void show_warning(const std::string&, const std::string& text) override { error = text; }
    void show_error(const std::string&, const std::string& text) override { error = text; }
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    void set_progress(int) override {}
    void close_window() override { closed = true; }
    // Every question is answered with its first button: "Devam" on the data check's box, so a
    // run goes through whatever the check finds; "Gönder" in the mailing.
    int ask_choice(const std::string&, const std::string&, const std::vector<std::string>&,
                   int) override {
        return 0;
    }
    void mailing_started(int) override {}
    void mailing_progress(int, int) override {}
    void mailing_ended() override {}
};

}  // namespace orvelin::bench
