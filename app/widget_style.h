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
