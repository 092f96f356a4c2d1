#include "app/sized_widgets.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace orvelin::app {

int chars_width(const QWidget* widget, int chars) {
    return QFontMetrics(widget->font()).averageCharWidth() * chars;
}

QSize CharsLineEdit::sizeHint() const {
    // QLineEdit's own hint is room for 17 'x' plus margins and frame; swap the text part.
    ensurePolished();
    QSize hint = QLineEdit::sizeHint();
    const int base_text = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
    hint.setWidth(hint.width() - base_text + chars_width(this, chars_));
    return hint;
}

void set_button_size_chars(QPushButton* button, int chars, int lines) {
    button->ensurePolished();
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QFontMetrics fm = button->fontMetrics();
    const QSize contents(chars_width(button, chars), std::max(lines, 1) * fm.lineSpacing());
    const QSize size =
        button->style()->sizeFromContents(QStyle::CT_PushButton, &opt, contents, button);
    // Never narrower than its text: a window too small for the buttons scrolls instead.
    button->setMinimumWidth(std::max(size.width(), button->sizeHint().width()));
    if (lines > 0) button->setMinimumHeight(size.height());
}

}  // namespace orvelin::app
