#include "app/settings.h"

#include <QSettings>

namespace orvelin::app {
namespace {

// Keys of the settings file (flat, no group).
constexpr const char* key_sheet_password = "sheet_password";
constexpr const char* key_smtp_host = "smtp_host";
constexpr const char* key_smtp_port = "smtp_port";
constexpr const char* key_extra_ca_file = "extra_ca_file";
constexpr const char* key_network_timeout_ms = "network_timeout_ms";

// The value of `key` as text, or nothing when it is absent or not a single value.
bool read_text(const QSettings& store, const char* key, QString& out) {
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid() || !value.canConvert<QString>()) return false;
    if (value.typeId() == QMetaType::QStringList) return false;  // "a, b" in an INI file
    out = value.toString();
    return true;
}

void read_int(const QSettings& store, const char* key, int low, int high, int& field) {
    QString text;
    if (!read_text(store, key, text)) return;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= low && value <= high) field = value;
}

Settings read_settings(const QSettings& store) {
    Settings s = default_settings();
    if (store.status() != QSettings::NoError) return s;

    QString text;
    // The legacy sheet hash takes at most 15 characters; an empty password would leave the
    // sheets unlocked, so both fall back to the default.
    if (read_text(store, key_sheet_password, text) && !text.isEmpty() && text.size() <= 15)
        s.sheet_password = text.toStdString();
    if (read_text(store, key_smtp_host, text) && !text.trimmed().isEmpty())
        s.smtp_host = text.trimmed().toStdString();
    read_int(store, key_smtp_port, 1, 65535, s.smtp_port);
    if (read_text(store, key_extra_ca_file, text)) s.extra_ca_file = text.toStdString();
    read_int(store, key_network_timeout_ms, 1, 3'600'000, s.network_timeout_ms);
    return s;
}

}  // namespace

Settings default_settings() {
    Settings s;
    s.sheet_password = "1234";
    s.smtp_host = "smtp.gmail.com";
    s.smtp_port = 587;
    s.extra_ca_file = "";
    s.network_timeout_ms = 30000;
    return s;
}

Settings load_settings() {
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvelin"),
                          QStringLiteral("Orvelin"));
    return read_settings(store);
}

Settings load_settings_from(const QString& ini_path) {
    const QSettings store(ini_path, QSettings::IniFormat);
    return read_settings(store);
}

}  // namespace orvelin::app
