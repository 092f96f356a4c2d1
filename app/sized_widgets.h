#pragma once
// Widgets whose preferred width is a number of average characters of their own font, so
// they scale with the font and the screen. They may still shrink below it when the window
// is narrow; their text then scrolls inside them instead of being cut off.

#include <QLineEdit>

class QPushButton;

namespace orvelin::app {

class CharsLineEdit : public QLineEdit {
  public:
    CharsLineEdit(int chars, QWidget* parent = nullptr) : QLineEdit(parent), chars_(chars) {}
    QSize sizeHint() const override;

  private:
    int chars_;
};

// Average character width of the widget's font times `chars`.
int chars_width(const QWidget* widget, int chars);

// A button at least `chars` characters wide (and `lines` lines of text high when given);
// a longer text widens it, and the layout never squeezes it below that, so the text is
// never cut. Call it after the button's font and text are set.
void set_button_size_chars(QPushButton* button, int chars, int lines = 0);

}  // namespace orvelin::app
