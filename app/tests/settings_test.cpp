// Settings: defaults in one place, overrides from the INI file, anything unusable ignored.

#include "app/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace orvelin::app {
namespace {

// Writes the content to Orvelin.ini in the given folder and returns its path. The name is fixed
// and Truncate drops the old bytes, so a second call with the same folder replaces the first file:
// load the settings before writing again. The QFile closes itself on return, so the content is on
// disk when the caller loads it.
QString write_file(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("Orvelin.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
}

TEST(Settings, FileOverridesEveryKey) {
    QTemporaryDir dir;
    const QString path = write_file(dir,
                                    "sheet_password=9876\n"
                                    "smtp_host=mail.example.org\n"
                                    "smtp_port=2525\n"
                                    "extra_ca_file=/tmp/test-ca.pem\n"
                                    "network_timeout_ms=5000\n");
    // Port 2525 and password 9876 differ from the fallbacks 587 and 1234 expected further down, so
    // a loader that ignored the file would fail here.
    const Settings s = load_settings_from(path);
    EXPECT_EQ(s.sheet_password, "9876");
    EXPECT_EQ(s.smtp_host, "mail.example.org");
    EXPECT_EQ(s.smtp_port, 2525);
    EXPECT_EQ(s.extra_ca_file, "/tmp/test-ca.pem");
    EXPECT_EQ(s.network_timeout_ms, 5000);
}

TEST(Settings, MissingUnreadableOrGarbledFilesGiveDefaults) {
    QTemporaryDir dir;
    const Settings defaults = default_settings();
    struct Case {
        const char* what;
        QString path;
    };
    // The garbage starts with a zero byte, so its length of 12 is given explicitly; without it
    // QByteArray would stop at that byte and the file would be empty.
    const std::vector<Case> cases = {
        {"missing file", dir.filePath(QStringLiteral("nope.ini"))},
        {"a folder", dir.path()},
        {"binary garbage", write_file(dir, QByteArray("\x00\xff\xfe[[[=\x01\n==\n", 12))},
    };
    for (const auto& c : cases) {
        const Settings s = load_settings_from(c.path);
        EXPECT_EQ(s.sheet_password, defaults.sheet_password) << c.what;
        EXPECT_EQ(s.smtp_host, defaults.smtp_host) << c.what;
        EXPECT_EQ(s.smtp_port, defaults.smtp_port) << c.what;
        EXPECT_EQ(s.network_timeout_ms, defaults.network_timeout_ms) << c.what;
    }
}

// Each key is unusable in its own way: empty, only blanks, not a number, negative.
TEST(Settings, UnusableValuesFallBackKeyByKey) {
    QTemporaryDir dir;
    const QString path = write_file(dir,
                                    "sheet_password=\n"
                                    "smtp_host=\"  \"\n"
                                    "smtp_port=seventy\n"
                                    "network_timeout_ms=-5\n");
    const Settings s = load_settings_from(path);
    const Settings defaults = default_settings();
    EXPECT_EQ(s.sheet_password, defaults.sheet_password);
    EXPECT_EQ(s.smtp_host, defaults.smtp_host);
    EXPECT_EQ(s.smtp_port, defaults.smtp_port);
    EXPECT_EQ(s.network_timeout_ms, defaults.network_timeout_ms);

    // This replaces the file that s was loaded from. 70000 is above 65535, the highest port;
    // merely cut to 16 bits it would come out as 4464 instead of the 587 expected below.
    const QString out_of_range = write_file(dir, "smtp_port=70000\nsheet_password=a,b\n");
    const Settings t = load_settings_from(out_of_range);
    EXPECT_EQ(t.smtp_port, 587);
    EXPECT_EQ(t.sheet_password, "1234");
}

}  // namespace
}  // namespace orvelin::app
