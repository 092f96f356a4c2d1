#pragma once
// The reading-date field: the teacher types a date whole, as text, or picks it from a drop-down
// calendar. A text that names no date, or a date that cannot be a reading date, is marked on
// the field at once; the save command refuses it with its own box.

#include <functional>
#include <optional>

#include "app/sized_widgets.h"
#include "common/window.h"

class QCalendarWidget;

namespace orvelin::app {

class DateField final : public CharsLineEdit {
  public:
    // `chars`: the preferred width in average characters of the font.
    explicit DateField(int chars, QWidget* parent = nullptr);

    // The date the text names, or nullopt.
    std::optional<CalendarDate> date() const;
    // Shows `date` in the field (05.01.2026).
    void set_date(const CalendarDate& date);
    // True while the field is marked: its text names no date or one far from today.
    bool marked() const { return marked_; }

    // The drop-down calendar; it opens on the field's date (today when the text names none).
    // It is made on first use, so that the window's first paint does not wait for it.
    QCalendarWidget* calendarWidget();
    void show_calendar();
    // Applied to the calendar once it is made (at once when it exists already).
    void set_calendar_setup(std::function<void(QCalendarWidget*)> setup);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void update_mark();

    QCalendarWidget* calendar_ = nullptr;
    std::function<void(QCalendarWidget*)> calendar_setup_;
    bool marked_ = false;
};

}  // namespace orvelin::app
