/*
 * Hashes through Qt's QCryptographicHash over a view of the caller's bytes, so they are not copied
 * beforehand.
 */
#include <QCryptographicHash>

#include "mail/sha256.h"

namespace orvelin::mail {

std::string sha256_hex(std::string_view bytes) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

}  // namespace orvelin::mail
