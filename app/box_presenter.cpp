#include "app/box_presenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvelin::app {
namespace {

QMessageBox::Icon icon_of(BoxKind kind) {
    switch (kind) {
        case BoxKind::info:
            return QMessageBox::Information;
        case BoxKind::warning:
            return QMessageBox::Warning;
        case BoxKind::error:
            return QMessageBox::Critical;
        case BoxKind::question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The box wraps its text at blanks only, so a run without blanks wider than the screen (a long
// name or file path) ran past the box's right edge, cut off. Runs longer than any word get an
// invisible break chance (zero-width space) after each character; short words stay as they are.
QString breakable(const QString& text) {
    constexpr qsizetype longest_word = 30;
    QString out;
    out.reserve(text.size() * 2);
    qsizetype run_start = 0;
    auto flush_run = [&](qsizetype end) {
        const QStringView run = QStringView(text).mid(run_start, end - run_start);
        if (run.size() <= longest_word) {
            out += run;
            return;
        }
        for (qsizetype i = 0; i < run.size(); ++i) {
            out += run[i];
            if (!run[i].isHighSurrogate() && i + 1 < run.size()) out += QChar(0x200B);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace()) continue;
        flush_run(i);
        out += text[i];
        run_start = i + 1;
    }
    flush_run(text.size());
    return out;
}

}  // namespace

void MessageBoxPresenter::show(BoxKind kind, const QString& title, const QString& text) {
    QMessageBox box(icon_of(kind), title, breakable(text), QMessageBox::Ok, parent_);
    // Names and titles come from the teacher's typing; "<b>" in a name is not markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MessageBoxPresenter::ask_yes_no(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, breakable(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int MessageBoxPresenter::ask_choice(const QString& title, const QString& text,
                                    const QStringList& buttons, int default_button) {
    QMessageBox box(QMessageBox::Question, title, breakable(text), QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> pushed;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The last button is the way out; the others accept.
        const auto role =
            i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        pushed.push_back(box.addButton(buttons[i], role));
    }
    if (pushed.empty()) return -1;
    const bool listed = default_button >= 0 && default_button < static_cast<int>(pushed.size());
    box.setDefaultButton(listed ? pushed[static_cast<std::size_t>(default_button)]
                                : pushed.front());
    box.setEscapeButton(pushed.back());
    box.exec();
    for (std::size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i]) return static_cast<int>(i);
    return static_cast<int>(pushed.size()) - 1;
}

}  // namespace orvelin::app
