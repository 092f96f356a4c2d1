/*
 * Decodes an image strictly as PNG; a failed read yields a null pixmap.
 */
#include "app/png_pixmap.h"

#include <QImageReader>

namespace orvelin::app {

QPixmap read_png(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace orvelin::app
