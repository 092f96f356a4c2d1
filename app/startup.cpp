#include "app/startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <filesystem>
#include <system_error>

#include "app/main_window.h"
#include "app/png_pixmap.h"
#include "app/settings.h"
#include "app/warm_up.h"
#include "common/console.h"
#include "common/system_error_text.h"
#include "store/paths.h"
#include "store/template.h"

namespace orvelin::app {

Settings prepare_working_files() {
    Settings settings = load_settings();
    std::error_code ec;
    std::filesystem::create_directories(store::ciktilar_dir, ec);
    if (ec) {
        // The template step below reports the missing workbook in its own line.
        console_line(std::string("Klasör oluşturulamadı (") + system_error_text(ec) +
                     "): " + store::ciktilar_dir);
    }
    try {
        store::extract_template(store::file_path, settings.sheet_password);
    } catch (const std::exception& e) {
        console_line(std::string("Excel cikarma hatasi: ") + e.what());
    }
    return settings;
}

namespace {

// Sets the program's icon once the first window has been painted: decoding its pictures is
// work the window's first paint does not need (the icon shows in the taskbar, not in it).
class IconAfterFirstPaint final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QIcon icon;
                icon.addPixmap(read_png(QStringLiteral(":/icons/org.orvelin.Orvelin-64.png")));
                icon.addPixmap(read_png(QStringLiteral(":/icons/org.orvelin.Orvelin-256.png")));
                QApplication::setWindowIcon(icon);
                deleteLater();
            });
        }
        return false;
    }
};

}  // namespace

void setup_application(QApplication& app) {
    // The window's class and the desktop file tie the running window to the menu entry, so a
    // taskbar shows the entry's name and icon; the icon also travels inside the program.
    QCoreApplication::setApplicationName(QStringLiteral("orvelin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvelin.Orvelin"));
    app.installEventFilter(new IconAfterFirstPaint(&app));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_tr"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;  // the toolkit falls back to its English button texts
    }
    finish_font_warm_up();  // the window's first text needs the font configuration
}

int run(int argc, char** argv) {
    start_warm_up();  // meanwhile: the files here and the toolkit's start
    const Settings settings = prepare_working_files();
    QApplication app(argc, argv);
    setup_application(app);
    MainWindow window(settings);
    window.show();
    return QApplication::exec();
}

}  // namespace orvelin::app
