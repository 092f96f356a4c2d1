#include "app/widget_style.h"

#include <QCalendarWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QTextCharFormat>

namespace orvelin::app {
namespace {

// The password character is the style's to give: Fusion gives a bullet and takes no notice of
// a style sheet's password-character property, so the masked entry gets a style of its own.
class StarPasswordStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

}  // namespace

QFont arial(int points, bool bold, bool italic) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

#ifdef Q_OS_WIN

void load_emoji_font() {}
QFont with_emoji(QFont font) { return font; }

#else

namespace {
const QString emoji_family = QStringLiteral("Orvelin Emoji");
}

void load_emoji_font() {
    // Once per process: a font added later would empty the toolkit's font cache.
    static const bool loaded =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/OrvelinEmoji.ttf")) >= 0;
    // Without it the system's emoji font still draws the emoji, found the slow way.
    (void)loaded;
}

QFont with_emoji(QFont font) {
    // The face the system gives for the family comes next when the family is an alias ("Arial"
    // for Liberation Sans): a family the toolkit does not know itself would make it take the
    // next one in the list, which must not be the emoji font.
    QStringList families{font.family()};
    const QString face = QFontInfo(font).family();
    if (face != families.front()) families << face;
    font.setFamilies(families << emoji_family);
    return font;
}

#endif

void style_group_box(QGroupBox* box, const QColor& title_color) {
    // A style sheet font does not pass on to the children (unlike QWidget::setFont), so the
    // labels inside keep the default font.
    QString sheet =
        QStringLiteral("QGroupBox#%1 { font: bold 10pt \"Arial\"; }").arg(box->objectName());
    if (title_color.isValid()) {
        sheet += QStringLiteral(" QGroupBox#%1::title { color: %2; }")
                     .arg(box->objectName(), title_color.name());
    }
    box->setStyleSheet(sheet);
}

void style_button(QPushButton* button, const QColor& background, const QColor& foreground) {
    // Flat buttons in exactly their colours (a palette would let Fusion lighten them into a
    // gradient); hover, press, keyboard focus and the disabled state stay visible.
    const bool dark = background.lightness() < 160;
    const QColor hover = dark ? background.lighter(115) : background.darker(106);
    const QString sheet =
        QStringLiteral(
            "QPushButton#%1 { background-color: %2; color: %3; border: 2px solid %4; "
            "border-radius: 3px; padding: 3px 10px; }"
            "QPushButton#%1:hover { background-color: %5; }"
            "QPushButton#%1:pressed { background-color: %6; }"
            "QPushButton#%1:focus { border-color: #202020; }"
            "QPushButton#%1:disabled { color: #A3A3A3; }")
            .arg(button->objectName(), background.name(), foreground.name(),
                 background.darker(125).name(), hover.name(), background.darker(120).name());
    button->setStyleSheet(sheet);
}

void set_text_color(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void style_progress_bar(QProgressBar* bar) {
    // Once one part of a progress bar is styled, all of it must be.
    bar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #9E9E9E; border-radius: 2px; background-color: "
        "#E1E1E1; min-height: 20px; max-height: 20px; }"
        "QProgressBar::chunk { background-color: #2E7D32; }"));
    bar->setTextVisible(false);
}

void style_target_entry(QLineEdit* entry) {
    entry->setStyleSheet(
        QStringLiteral("QLineEdit#hedef_entry { border: 2px solid #9E9E9E; border-radius: 2px; "
                       "background-color: white; color: #f72669; padding: 1px; }"
                       "QLineEdit#hedef_entry:focus { border-color: #2196F3; }"));
}

void mask_with_stars(QLineEdit* entry) {
    auto* style = new StarPasswordStyle;  // the application's style for everything else
    style->setParent(entry);
    entry->setStyle(style);
    entry->setEchoMode(QLineEdit::Password);
}

void style_calendar(QCalendarWidget* calendar) {
    calendar->setStyleSheet(QStringLiteral(
        "QCalendarWidget { border: 2px solid darkblue; }"
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: darkblue; }"
        "QCalendarWidget QToolButton { color: white; background-color: transparent; "
        "font-weight: bold; }"
        "QCalendarWidget QToolButton:hover { background-color: #2323B0; }"
        "QCalendarWidget QToolButton::menu-indicator { image: none; }"
        "QCalendarWidget QSpinBox { color: black; background-color: white; }"));
    calendar->setGridVisible(false);
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    calendar->setHeaderTextFormat(header);
}

}  // namespace orvelin::app
