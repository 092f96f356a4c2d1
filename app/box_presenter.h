#pragma once
// The seam between the window and its modal boxes: the program shows real message boxes,
// tests script the answers and record every box.

#include <QString>
#include <QStringList>

class QWidget;

namespace orvelin::app {

enum class BoxKind { info, warning, error, question };

class BoxPresenter {
  public:
    virtual ~BoxPresenter() = default;
    // An information, warning or error box; returns when it is closed.
    virtual void show(BoxKind kind, const QString& title, const QString& text) = 0;
    // A yes/no question box; true for yes. Closing the box any other way answers no.
    virtual bool ask_yes_no(const QString& title, const QString& text) = 0;
    // A question box with these buttons, left to right; the index of the one pressed. Return
    // presses buttons[default_button]; closing the box any other way picks the last button, the
    // way out; a presenter that cannot ask picks it too.
    virtual int ask_choice(const QString& title, const QString& text, const QStringList& buttons,
                           int default_button) {
        (void)title;
        (void)text;
        (void)default_button;
        return static_cast<int>(buttons.size()) - 1;
    }
};

// Modal QMessageBoxes over `parent`; texts are shown as plain text, never as markup.
class MessageBoxPresenter final : public BoxPresenter {
  public:
    explicit MessageBoxPresenter(QWidget* parent) : parent_(parent) {}
    void show(BoxKind kind, const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    int ask_choice(const QString& title, const QString& text, const QStringList& buttons,
                   int default_button) override;

  private:
    QWidget* parent_;
};

}  // namespace orvelin::app
