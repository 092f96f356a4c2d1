#pragma once
// A scripted window for command tests: inputs are plain fields, every box is recorded, and
// questions take their answers from queues (an empty queue answers no, or the way out).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/window.h"

namespace orvelin::testing {

enum class BoxKind { info, warning, error, question };

struct Box {
    BoxKind kind;
    std::string title;
    std::string text;
    friend bool operator==(const Box&, const Box&) = default;
};

class FakeWindow : public Window {
  public:
    // Inputs.
    std::string ogrenci, kitap, veli_mail, hedef = "100", gmail, sifre;
    std::optional<CalendarDate> date = CalendarDate{2026, 1, 5};  // nullopt: no date typed
    // What the commands did.
    std::vector<std::string> ogrenci_items, kitap_items;
    std::function<void()> pick_handler;
    MailColor mail_color = MailColor::black;
    std::vector<Box> boxes;
    std::deque<bool> answers;
    std::vector<int> progress;
    bool closed = false;

    std::string ogrenci_text() const override { return ogrenci; }
    std::string kitap_text() const override { return kitap; }
    std::string veli_mail_text() const override { return veli_mail; }
    std::optional<CalendarDate> picked_date() const override { return date; }
    std::string hedef_text() const override { return hedef; }
    std::string gmail_text() const override { return gmail; }
    std::string sifre_text() const override { return sifre; }

    void set_ogrenci_items(const std::vector<std::string>& items) override {
        ogrenci_items = items;
    }
    void set_kitap_items(const std::vector<std::string>& items) override { kitap_items = items; }
    void set_ogrenci_pick_handler(std::function<void()> handler) override {
        pick_handler = std::move(handler);
    }
    void set_veli_mail(const std::string& text, MailColor color) override {
        veli_mail = text;
        mail_color = color;
    }

    void show_info(const std::string& title, const std::string& text) override {
        boxes.push_back({BoxKind::info, title, text});
    }
    void show_warning(const std::string& title, const std::string& text) override {
        boxes.push_back({BoxKind::warning, title, text});
    }
    void show_error(const std::string& title, const std::string& text) override {
        boxes.push_back({BoxKind::error, title, text});
    }
    bool ask_yes_no(const std::string& title, const std::string& text) override {
        boxes.push_back({BoxKind::question, title, text});
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }

    void set_progress(int value) override { progress.push_back(value); }
    void close_window() override { closed = true; }

    // Questions with named buttons take their answers from `choices` (an empty queue picks the
    // last button, the way out); the buttons and the one Return would press are noted.
    std::deque<int> choices;
    std::vector<std::vector<std::string>> choice_buttons;
    std::vector<std::string> return_buttons;
    int ask_choice(const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons, int default_button) override {
        boxes.push_back({BoxKind::question, title, text});
        choice_buttons.push_back(buttons);
        return_buttons.push_back(buttons.at(static_cast<std::size_t>(default_button)));
        if (choices.empty()) return static_cast<int>(buttons.size()) - 1;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }

    // Mailing: every progress call is noted as "start n", "k / n" or "end".
    std::vector<std::string> mailing;
    void mailing_started(int total) override {
        mailing.push_back("start " + std::to_string(total));
    }
    void mailing_progress(int sent, int total) override {
        mailing.push_back(std::to_string(sent) + " / " + std::to_string(total));
    }
    void mailing_ended() override { mailing.push_back("end"); }

    // Picks a student from the list as the teacher would: sets the text, runs the handler.
    void pick_ogrenci(const std::string& name) {
        ogrenci = name;
        if (pick_handler) pick_handler();
    }
};

}  // namespace orvelin::testing
