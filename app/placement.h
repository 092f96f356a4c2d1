#pragma once
// Pack- and grid-style placement on Qt layouts. Every child sits in a cell of its own with
// outer margins (padx left and right, pady above and below), and either stretches across the
// cell or keeps its natural size. The parent layouts have no spacing of their own, so the
// margins alone set the gaps, as with the Tk geometry managers the layout was drawn for.

class QBoxLayout;
class QGridLayout;
class QWidget;

namespace orvelin::app {

struct Pad {
    int x = 0;
    int y = 0;
};

// pack(side=top) into a vertical layout; fill_x stretches the child across the parent,
// otherwise it is centred at its natural width.
void pack_top(QBoxLayout* into, QWidget* child, Pad pad, bool fill_x);

// pack(side=left) into a horizontal layout; expand gives the child an equal share of the
// spare width, in which it stays centred at its natural size.
void pack_left(QBoxLayout* into, QWidget* child, Pad pad, bool expand);

enum class Sticky { none, w, we };

// grid(row, column, columnspan, sticky) into a grid layout.
void grid(QGridLayout* into, QWidget* child, int row, int column, Pad pad, Sticky sticky,
          int column_span = 1);

}  // namespace orvelin::app
