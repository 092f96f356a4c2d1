/*
 * Wraps each child in a one-item box layout that holds its padding and alignment, then hands that
 * wrapper to the parent layout, where a stretch factor or a grid position decides how much room it
 * gets.
 */
#include "app/placement.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>

namespace orvelin::app {
namespace {

// A one-child layout whose margins are the child's outer padding.
QHBoxLayout* cell(QWidget* child, Pad pad, Qt::Alignment alignment) {
    // Created without a parent: the caller's addLayout makes `into` its owner, so each cell must
    // be added to exactly one layout.
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(pad.x, pad.y, pad.x, pad.y);
    layout->setSpacing(0);
    layout->addWidget(child, 0, alignment);
    return layout;
}

}  // namespace

void pack_top(QBoxLayout* into, QWidget* child, Pad pad, bool fill_x) {
    into->addLayout(cell(child, pad, fill_x ? Qt::Alignment() : Qt::AlignHCenter));
}

void pack_left(QBoxLayout* into, QWidget* child, Pad pad, bool expand) {
    into->addLayout(cell(child, pad, Qt::AlignCenter), expand ? 1 : 0);
}

void grid(QGridLayout* into, QWidget* child, int row, int column, Pad pad, Sticky sticky,
          int column_span) {
    Qt::Alignment alignment = Qt::AlignCenter;
    if (sticky == Sticky::w) alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (sticky == Sticky::we) alignment = Qt::AlignVCenter;  // full width, natural height
    into->addLayout(cell(child, pad, alignment), row, column, 1, column_span);
}

}  // namespace orvelin::app
