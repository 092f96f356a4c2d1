#pragma once
// Fonts, colours and style sheets of the main window's widgets.

#include <QColor>
#include <QFont>
#include <QString>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace orvelin::app {

inline const QColor window_background{0xF0, 0xF0, 0xF0};

// "Arial" at `points`; fontconfig (or Windows) supplies the face, any sans serif will do.
QFont arial(int points, bool bold = false, bool italic = false);

// The window's colour emoji (cut at build time by app/fonts/make_emoji_font.py):
// only the emoji its texts use, in pictures far smaller than the system emoji font's. The
// toolkit keeps no cache of a colour bitmap font's glyphs and unpacks the picture again at every
// measurement and paint. Loaded once, before the window's first text; does nothing on Windows,
// whose own emoji font is an outline font.
void load_emoji_font();

// `font` for a text with a colour emoji ("🚀 ANALİZİ BAŞLAT"): the window's emoji font comes
// straight after the text font, instead of the system's fallback fonts being tried one by one (a
// font match each) until the emoji font. Texts with only the signs ⚠ and ✉ keep the plain font:
// the text fonts draw those in black and white.
QFont with_emoji(QFont font);

// A labelled frame with a bold Arial 10 title in `title_color` (an invalid colour keeps the
// toolkit's). Only the title takes the font and colour, not the frame's children.
void style_group_box(QGroupBox* box, const QColor& title_color);

// A push button painted in `background` with `foreground` text.
void style_button(QPushButton* button, const QColor& background, const QColor& foreground);

void set_text_color(QWidget* widget, const QColor& color);

// The progress bar: 20 px thick, trough #E1E1E1, bar #2E7D32, no percentage text.
void style_progress_bar(QProgressBar* bar);

// The class target entry: 2 px border, text in #f72669.
void style_target_entry(QLineEdit* entry);

// A masked entry that shows "*" for every character.
void mask_with_stars(QLineEdit* entry);

// The date picker's calendar: dark blue navigation bar and border, white month heading.
void style_calendar(QCalendarWidget* calendar);

}  // namespace orvelin::app
