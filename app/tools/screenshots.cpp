// Pictures for the README, made again by scripts/screenshots.sh: the main window with the
// sample class loaded, a student picked and the mail fields filled, and then that class's
// analysis run, whose first report card the script renders.
//
//   orvelin_screenshots WINDOW.png     run in an empty folder; boxes print to the console

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app/box_presenter.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "common/time_zone.h"
#include "entry/commands.h"
#include "reports/analysis_run.h"

namespace {

class ConsoleBoxes final : public orvelin::app::BoxPresenter {
  public:
    void show(orvelin::app::BoxKind, const QString& title, const QString& text) override {
        std::printf("[%s] %s\n", qPrintable(title), qPrintable(text));
    }
    bool ask_yes_no(const QString& title, const QString& text) override {
        std::printf("[%s] %s -> Hayır\n", qPrintable(title), qPrintable(text));
        return false;
    }
    int ask_choice(const QString& title, const QString& text, const QStringList& buttons,
                   int) override {
        std::printf("[%s] %s -> %s\n", qPrintable(title), qPrintable(text),
                    qPrintable(buttons.value(0)));
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvelin_screenshots WINDOW.png\n");
        return 2;
    }
    orvelin::read_local_time_zone_once();
    const orvelin::Settings settings = orvelin::app::prepare_working_files();
    QApplication app(argc, argv);
    orvelin::app::setup_application(app);
    orvelin::app::MainWindow window(settings, std::make_unique<ConsoleBoxes>());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000)) return 1;

    orvelin::entry::test_verisi_yukle(window);  // the sample class, lists refreshed
    auto* ogrenci = window.findChild<QComboBox*>(QStringLiteral("ogrenci_combo"));
    auto* kitap = window.findChild<QComboBox*>(QStringLiteral("kitap_combo"));
    if (!ogrenci || !kitap || ogrenci->count() == 0 || kitap->count() == 0) return 1;
    ogrenci->setCurrentIndex(0);
    emit ogrenci->activated(0);  // as a pick from the list: the parent's mail is shown
    kitap->setCurrentIndex(0);
    window.findChild<QLineEdit*>(QStringLiteral("gmail_entry"))
        ->setText(QStringLiteral("ogretmen@gmail.com"));
    window.findChild<QLineEdit*>(QStringLiteral("sifre_entry"))
        ->setText(QStringLiteral("uygulamasifresi"));
    QTest::qWait(100);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;

    orvelin::reports::analiz_merkezi_komuta(window, settings);
    return 0;
}
