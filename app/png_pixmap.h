#pragma once
// Reading the program's own PNG pictures (icons in the program's resources).

#include <QPixmap>
#include <QString>

namespace orvelin::app {

// The PNG picture at `path`, or a null pixmap. The format is given, never guessed: guessing
// makes the toolkit load every image plugin (GIF, ICO, JPEG and their libraries) to ask each.
QPixmap read_png(const QString& path);

}  // namespace orvelin::app
