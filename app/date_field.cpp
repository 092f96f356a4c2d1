#include "app/date_field.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "app/png_pixmap.h"
#include "common/clock.h"
#include "entry/text.h"
#include "entry/typed_date.h"

namespace orvelin::app {
namespace {

CalendarDate today() {
    const orvelin::DateTime now = orvelin::now();
    return {now.year, now.month, now.day};
}

QDate to_qdate(const CalendarDate& d) { return QDate(d.year, d.month, d.day); }

// The toolkit's own drop-down arrow, the one its style draws when no desktop icon theme is
// set (Windows, a bare X server). Asking the style for it on Linux first searches the desktop's
// icon theme, and reading the theme's index costs more than the rest of the field at start-up;
// the field shows the same arrow on every desktop instead.
QIcon calendar_arrow(const QWidget* field) {
    const auto image = [](int side) {
        return QStringLiteral(":/qt-project.org/styles/commonstyle/images/down-%1.png").arg(side);
    };
    if (!QFile::exists(image(16)))  // a toolkit that keeps its arrow elsewhere
        return field->style()->standardIcon(QStyle::SP_ArrowDown);
    // Drawn at 16 pixels, 32 on a doubled screen.
    QIcon icon;
    for (const int side : {16, 32}) icon.addPixmap(read_png(image(side)));
    return icon;
}

}  // namespace

DateField::DateField(int chars, QWidget* parent) : CharsLineEdit(chars, parent) {
    QAction* open = addAction(calendar_arrow(this), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Takvimi aç (Alt+Aşağı)"));
    connect(open, &QAction::triggered, this, &DateField::show_calendar);

    connect(this, &QLineEdit::textChanged, this, &DateField::update_mark);
    // A date typed in another form (5-1-2026) is shown as it will be stored once the teacher
    // leaves the field.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (const auto d = date()) set_date(*d);
    });
    set_date(today());
}

QCalendarWidget* DateField::calendarWidget() {
    if (calendar_ != nullptr) return calendar_;
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->hide();
    // A click on a day, or Return on it, takes that day; Escape closes the calendar unchanged.
    auto take = [this](QDate d) {
        set_date({d.year(), d.month(), d.day()});
        calendar_->hide();
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, take);
    connect(calendar_, &QCalendarWidget::activated, this, take);
    auto* close = new QAction(calendar_);
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QAction::triggered, calendar_, &QWidget::hide);
    calendar_->addAction(close);
    if (calendar_setup_) calendar_setup_(calendar_);
    return calendar_;
}

void DateField::set_calendar_setup(std::function<void(QCalendarWidget*)> setup) {
    calendar_setup_ = std::move(setup);
    if (calendar_ != nullptr && calendar_setup_) calendar_setup_(calendar_);
}

std::optional<CalendarDate> DateField::date() const {
    return entry::parse_typed_date(text().toStdString());
}

void DateField::set_date(const CalendarDate& date) {
    setText(QString::fromStdString(entry::record_date_text(date)));
}

void DateField::show_calendar() {
    const auto shown = date();
    const QDate d = shown ? to_qdate(*shown) : to_qdate(today());
    calendarWidget();
    calendar_->setSelectedDate(d);
    calendar_->setCurrentPage(d.year(), d.month());
    calendar_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + calendar_->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - calendar_->height());
        at.setX(std::clamp(at.x(), room.left(),
                           std::max(room.left(), room.right() - calendar_->width())));
    }
    calendar_->move(at);
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A click that gives the focus would clear a selection made now; select after it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

void DateField::mouseDoubleClickEvent(QMouseEvent* event) {
    // A date is one thing to retype, not three words.
    QLineEdit::mouseDoubleClickEvent(event);
    selectAll();
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const bool alt_down =
        event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) != 0;
    if (alt_down || event->key() == Qt::Key_F4) {
        show_calendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::update_mark() {
    const auto d = date();
    QString problem;
    if (!d) {
        problem = QStringLiteral("Tarih anlaşılamadı. Örnek: 05.01.2026");
    } else {
        problem = QString::fromStdString(entry::reading_date_problem(*d, today()));
    }
    marked_ = !problem.isEmpty();
    setToolTip(problem);
    // A red frame and a pale red ground mark the field; the palette leaves the style alone.
    setStyleSheet(marked_ ? QStringLiteral("QLineEdit { border: 2px solid #C62828; "
                                           "background-color: #FFEBEE; color: black; }")
                          : QString());
}

}  // namespace orvelin::app
