#include "app/box_presenter.h"

#include <QMessageBox>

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

}  // namespace

void MessageBoxPresenter::show(BoxKind kind, const QString& title, const QString& text) {
    QMessageBox box(icon_of(kind), title, text, QMessageBox::Ok, parent_);
    // Names and titles come from the teacher's typing; "<b>" in a name is not markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MessageBoxPresenter::ask_yes_no(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace orvelin::app
