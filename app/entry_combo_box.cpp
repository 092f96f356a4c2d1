#include "app/entry_combo_box.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "app/sized_widgets.h"

namespace orvelin::app {

EntryComboBox::EntryComboBox(int chars, QWidget* parent) : QComboBox(parent), chars_(chars) {
    // QComboBox selects an item whose text equals the typed text when editing finishes and
    // reports that as `activated`. Our own slots, connected before and after the combo's,
    // mark that span so it is not taken for a pick.
    auto* edit = new QLineEdit(this);
    auto begin = [this] { finishing_typed_text_ = true; };
    auto end = [this] { finishing_typed_text_ = false; };
    connect(edit, &QLineEdit::returnPressed, this, begin);
    connect(edit, &QLineEdit::editingFinished, this, begin);
    // Giving the line edit makes the box editable. setEditable(true) would first build a line
    // edit of its own and, at once, the drop-down list's popup, which otherwise waits for
    // the first opening.
    setLineEdit(edit);
    connect(edit, &QLineEdit::returnPressed, this, end);
    connect(edit, &QLineEdit::editingFinished, this, end);

    // Return adds nothing to the list, and nothing completes the typing: the text stays
    // exactly as typed.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

QSize EntryComboBox::sizeHint() const {
    ensurePolished();
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QSize contents(chars_width(this, chars_), fontMetrics().height());
    const QSize hint = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, this);
    return {hint.width(), QComboBox::sizeHint().height()};
}

void EntryComboBox::on_pick(std::function<void()> on_pick) {
    connect(this, &QComboBox::activated, this, [this, on_pick = std::move(on_pick)] {
        if (!finishing_typed_text_) on_pick();
    });
}

}  // namespace orvelin::app
