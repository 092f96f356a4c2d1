#pragma once
// Shared pieces of the widget tests: a fresh working folder, scripted boxes, the window.

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/box_presenter.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "common/clock.h"

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace orvelin::app::testing {

struct RecordedBox {
    BoxKind kind;
    QString title;
    QString text;
    friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const RecordedBox& b) {
    static const char* kinds[] = {"info", "warning", "error", "question"};
    return os << kinds[static_cast<int>(b.kind)] << " [" << b.title.toStdString() << "] "
              << b.text.toStdString();
}

// Everything the window showed, and the answers for its questions (none left: no).
struct BoxLog {
    std::vector<RecordedBox> boxes;
    std::deque<bool> answers;
    std::deque<int> choices;  // for boxes with named buttons; none left: the last button
    std::vector<QStringList> choice_buttons;
    QStringList return_buttons;  // the button Return would have pressed on each of them
};

class ScriptedBoxes final : public BoxPresenter {
  public:
    explicit ScriptedBoxes(BoxLog& log) : log_(log) {}
    void show(BoxKind kind, const QString& title, const QString& text) override {
        log_.boxes.push_back({kind, title, text});
    }
    bool ask_yes_no(const QString& title, const QString& text) override {
        log_.boxes.push_back({BoxKind::question, title, text});
        if (log_.answers.empty()) return false;
        const bool answer = log_.answers.front();
        log_.answers.pop_front();
        return answer;
    }
    int ask_choice(const QString& title, const QString& text, const QStringList& buttons,
                   int default_button) override {
        log_.boxes.push_back({BoxKind::question, title, text});
        log_.choice_buttons.push_back(buttons);
        log_.return_buttons.push_back(buttons.at(default_button));
        if (log_.choices.empty()) return static_cast<int>(buttons.size()) - 1;
        const int choice = log_.choices.front();
        log_.choices.pop_front();
        return choice;
    }

  private:
    BoxLog& log_;
};

// A fresh, empty working folder for each test; the previous one is restored afterwards.
// The clock reads 5 January 2026, 10:30.
class WorkingFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path().toStdString());
        set_clock_for_testing([] { return orvelin::DateTime{2026, 1, 5, 10, 30, 0}; });
    }
    void TearDown() override {
        window_.reset();
        set_clock_for_testing({});
        std::filesystem::current_path(previous_);
    }

    MainWindow& make_window() {
        window_ =
            std::make_unique<MainWindow>(default_settings(), std::make_unique<ScriptedBoxes>(log_));
        return *window_;
    }

    template <class W>
    W* find(const char* name) {
        W* w = window_->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir dir_;
    std::filesystem::path previous_;
    BoxLog log_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace orvelin::app::testing
