// The analysis run from the real main window, headless: a click on either analysis button
// paints the bar at 0, 35, 70 and 100 in turn, shows the boxes in order, writes the totals
// sheet and the cards, and closes the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/box_presenter.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "common/clock.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"
#include "tests/support/file_bytes.h"

namespace orvelin {
namespace {

// One box as the window requested it; the log keeps them in call order, so the tests can check
// both the sequence and the progress reached.
struct Shown {
    app::BoxKind kind;
    std::string title, text;
    int bar;  // the progress bar's value while the box was up
};

// Takes the place of real dialogs and answers at once, so a run started by a click never waits for
// a user.
class RecordingBoxes final : public app::BoxPresenter {
  public:
    // The log is held by reference because the window takes ownership of this object, while the
    // entries must stay readable in the fixture.
    explicit RecordingBoxes(std::vector<Shown>& log) : log_(log) {}
    // Null until the window exists, since the bar is the window's own child; a box shown before
    // that is logged with -1.
    QProgressBar* bar = nullptr;
    void show(app::BoxKind kind, const QString& title, const QString& text) override {
        log_.push_back({kind, title.toStdString(), text.toStdString(), bar ? bar->value() : -1});
    }
    bool ask_yes_no(const QString& title, const QString& text) override {
        show(app::BoxKind::question, title, text);
        return false;
    }
    // The data check's box: its two buttons are recorded with it, and `go_on` answers.
    bool go_on = true;
    // Answers with a button index: for Devam/Vazgeç, `go_on` gives 0 and otherwise 2 - 1 = 1, the
    // last button. The labels are appended to the logged text as " [Devam/Vazgeç]".
    int ask_choice(const QString& title, const QString& text, const QStringList& buttons,
                   int) override {
        show(app::BoxKind::question, title, (text + " [" + buttons.join(u'/') + "]"));
        return go_on ? 0 : static_cast<int>(buttons.size()) - 1;
    }

  private:
    std::vector<Shown>& log_;
};

// Records the value of the bar each time it is painted, so a value counts only once it is on
// screen.
class PaintedValues final : public QObject {
  public:
    std::vector<int> values;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The cast is unchecked, so this filter may be installed on a progress bar only.
            int v = static_cast<QProgressBar*>(watched)->value();
            // Repaints of an unchanged value collapse: 0, 0, 35, 35, 70 is kept as 0, 35, 70. A
            // step back to an earlier value would still be recorded.
            if (values.empty() || values.back() != v) values.push_back(v);
        }
        // False passes the event on, so the bar still paints itself.
        return false;
    }
};

// The parameter is the object name of the button to click. Each test gets its own temporary
// working folder and a fixed clock.
class AnalysisRunWindow : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Saved before the switch so that TearDown can return to it. The paths used by the tests
        // are relative and therefore land in the temporary folder.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path().toStdString());
        std::filesystem::create_directory(store::ciktilar_dir);
        // The report's file name carries this time: 15_03_2026_1000.
        set_clock_for_testing([] { return DateTime{2026, 3, 15, 10, 0, 0}; });
    }
    void TearDown() override {
        // The window goes first, while the folder and clock it ran with are still in place.
        // Leaving the folder comes last, before `dir_` deletes it on destruction.
        window_.reset();
        set_clock_for_testing({});
        std::filesystem::current_path(previous_);
    }

    static void write_workbook(const std::vector<std::string>& readers,
                               const std::vector<std::string>& listed) {
        {
            // The inner block closes the stream, so the template is fully on disk before the
            // workbook is loaded from it.
            std::ofstream out(store::file_path, std::ios::binary);
            out << store::build_template("1234");
        }
        store::Workbook wb = store::Workbook::load(store::file_path);
        store::Sheet veriler = wb.sheet("veriler");
        // One row per entry, so a name given twice has two records.
        for (const std::string& name : readers)
            veriler.append_row({std::string("Kitap"), name, std::string("01.03.2026")});
        store::Sheet liste = wb.sheet("ogrenci_listesi");
        for (const std::string& name : listed) liste.append_row({name, std::string("v@ornek.tr")});
        wb.save(store::file_path);
    }

    // Shows the window, then clicks the analysis button of this test run.
    void click_analysis(bool go_on = true) {
        auto boxes = std::make_unique<RecordingBoxes>(boxes_);
        // Kept because the move below hands the presenter to the window; the pointer is valid only
        // as long as `window_` lives.
        RecordingBoxes* presenter = boxes.get();
        presenter->go_on = go_on;
        window_ = std::make_unique<app::MainWindow>(app::default_settings(), std::move(boxes));
        auto* bar = window_->findChild<QProgressBar*>(QStringLiteral("status_bar"));
        auto* button = window_->findChild<QPushButton*>(QLatin1String(GetParam()));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(button, nullptr);
        presenter->bar = bar;
        window_->show();
        // Lets the window's first paint happen before the filter is installed, so the 0 that the
        // tests expect has to be painted by the run itself.
        QApplication::processEvents();
        bar->installEventFilter(&painted_);
        painted_.values.clear();
        // The run takes place inside this call, so its boxes and painted values are complete when
        // it returns.
        button->click();
        bar->removeEventFilter(&painted_);
    }

    QTemporaryDir dir_;
    std::filesystem::path previous_;
    std::vector<Shown> boxes_;
    PaintedValues painted_;
    std::unique_ptr<app::MainWindow> window_;
};

const std::string kClosing = "Analiz tamamlandı. Tüm veriler yeşil barın gücüyle işlendi!";

TEST_P(AnalysisRunWindow, RunsToTheClosingBoxAndClosesTheWindow) {
    // Ali has two records, Can one and Deniz none, which covers a total above one and the data
    // check's question.
    write_workbook({"Ali", "Can", "Ali"}, {"Ali", "Can", "Deniz"});
    click_analysis();

    EXPECT_EQ(painted_.values, (std::vector<int>{0, 35, 70, 100}));
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0].kind, app::BoxKind::question);  // Deniz has no record: "Devam"
    EXPECT_EQ(boxes_[0].title, "Veri Kontrolü");
    EXPECT_EQ(boxes_[0].text,
              "Raporlar yazılmadan önce verilerde şunlar bulundu:\n\n"
              "• Hiç kaydı olmayan öğrenci: 'Deniz'\n\n"
              "Devam edilirse raporlar bu verilerle yazılır. [Devam/Vazgeç]");
    EXPECT_EQ(boxes_[0].bar, 0);
    // With the question removed, the remaining boxes are numbered from 0.
    boxes_.erase(boxes_.begin());
    EXPECT_EQ(boxes_[0].kind, app::BoxKind::info);
    EXPECT_EQ(boxes_[0].text, "Genel rapor ve profesyonel karneler oluşturuldu!");
    EXPECT_EQ(boxes_[0].bar, 70);
    EXPECT_EQ(boxes_[1].kind, app::BoxKind::info);
    EXPECT_EQ(boxes_[1].title, "Başarılı");
    EXPECT_EQ(boxes_[1].text, kClosing);
    EXPECT_EQ(boxes_[1].bar, 100);
    EXPECT_FALSE(window_->isVisible());

    store::Workbook wb = store::Workbook::load(store::file_path);
    store::Sheet totals = wb.sheet("ogrenci_toplam");
    EXPECT_TRUE(totals.is_protected());
    EXPECT_EQ(totals.password_hash(), store::legacy_password_hash("1234"));
    EXPECT_EQ(store::text_form(totals.cell(2, 1)), "Ali");
    // Ali's two rows in "veriler" add up to 2.
    EXPECT_EQ(totals.cell(2, 2), store::Cell(2.0));
    EXPECT_EQ(store::text_form(totals.cell(3, 1)), "Can");
    // Deniz gets a card too, even without a record.
    for (const char* name : {"Ali", "Can", "Deniz"}) {
        EXPECT_TRUE(
            std::filesystem::exists(std::string("Ciktilar/karneler/") + name + "_Karne.pdf"))
            << name;
    }
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/Genel_Analiz_15_03_2026_1000.pdf"));
}

TEST_P(AnalysisRunWindow, AFailingCardStillEndsWithTheClosingBox) {
    // Joined to the card folder, "../x" would give Ciktilar/x_Karne.pdf, the path checked at the
    // end. It and Can have no records, so the data check asks first.
    write_workbook({"Ali"}, {"Ali", "../x", "Can"});
    click_analysis();

    EXPECT_EQ(painted_.values, (std::vector<int>{0, 35, 70, 100}));
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0].title, "Veri Kontrolü");
    boxes_.erase(boxes_.begin());
    EXPECT_EQ(boxes_[0].kind, app::BoxKind::error);
    EXPECT_EQ(boxes_[0].title, "Hata");
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(boxes_[0].text.rfind("Analiz hatası: ", 0), 0u) << boxes_[0].text;
    // The error box appears at the same step as the success box of a normal run, and the closing
    // box still follows.
    EXPECT_EQ(boxes_[0].bar, 70);
    EXPECT_EQ(boxes_[1].text, kClosing);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(std::filesystem::exists("Ciktilar/karneler/Ali_Karne.pdf"));
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/x_Karne.pdf"));
}

TEST_P(AnalysisRunWindow, AFolderThatCannotBeMadeLeavesTheWindowOpen) {
    write_workbook({"Ali"}, {"Ali"});
    // A plain file under this name keeps the directory from being created. Ali is listed and has a
    // record, so the data check has nothing to ask.
    std::ofstream("Ciktilar/karneler") << "a file where the card folder belongs";
    ::testing::internal::CaptureStdout();
    click_analysis();
    const std::string console = ::testing::internal::GetCapturedStdout();

    // The run stops before 100 is painted, and the failure is reported on the console instead of
    // in a box.
    EXPECT_EQ(painted_.values, (std::vector<int>{0, 35, 70}));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_NE(console.find("karneler"), std::string::npos) << console;
}

// "Vazgeç" on the data check's box: the window stays open and nothing is written.
TEST_P(AnalysisRunWindow, VazgecKeepsTheWindowOpenAndWritesNothing) {
    // The names differ only in case, which the data check reports as similar.
    write_workbook({"Ali", "ali"}, {"Ali"});
    // Taken before the click, so the comparison below shows that the workbook is unchanged byte
    // for byte.
    const std::string before = orvelin::test_support::file_bytes(store::file_path);
    click_analysis(false);

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Veri Kontrolü");
    EXPECT_NE(boxes_[0].text.find("Benzer öğrenci adları: 'Ali', 'ali'"), std::string::npos);
    EXPECT_TRUE(window_->isVisible());
    // The question comes while the bar is at 0, and declining leaves it there.
    EXPECT_EQ(window_->findChild<QProgressBar*>(QStringLiteral("status_bar"))->value(), 0);
    EXPECT_EQ(orvelin::test_support::file_bytes(store::file_path), before);
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/karneler"));
    EXPECT_FALSE(std::filesystem::exists("Ciktilar/enler.pdf"));
}

// Runs all four tests once per button, eight in total, so both buttons are held to the same
// results.
INSTANTIATE_TEST_SUITE_P(BothButtons, AnalysisRunWindow,
                         ::testing::Values("btn_analiz_dev", "btn_mevcut"));

}  // namespace
}  // namespace orvelin
