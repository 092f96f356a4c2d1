// The whole analysis run on a Turkish desktop: Qt switches the C locale to the desktop's at
// start-up, and a Turkish locale writes decimal commas. Every number in every report must
// still have its decimal point.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "common/clock.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/fake_window.h"
#include "workbook_fixture.h"

namespace orvelin::reports {
namespace {

namespace fs = std::filesystem;
using testing::run_command;

// Switches the C locale to Turkish for one test. A machine without the locale gets one built
// by localedef into a private folder that LOCPATH names.
class TurkishLocale {
  public:
    TurkishLocale() {
        if (std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr) return;
        const fs::path folder = fs::temp_directory_path() / "orvelin-locales";
        if (!fs::exists(folder / "tr_TR.UTF-8")) {
            fs::create_directories(folder);
            const auto made = run_command("localedef -i tr_TR -f UTF-8 '" +
                                          (folder / "tr_TR.UTF-8").string() + "'");
            // localedef warns about some locale data with status 1 and still writes it.
            if (made.status != 0 && !fs::exists(folder / "tr_TR.UTF-8" / "LC_NUMERIC"))
                error_ = "localedef: " + made.output;
        }
        ::setenv("LOCPATH", folder.c_str(), 1);
        if (error_.empty() && std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
            error_ = "tr_TR.UTF-8 cannot be switched on";
    }
    ~TurkishLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    const std::string& error() const { return error_; }

  private:
    std::string error_;
};

class TurkishDesktop : public testing::WorkdirTest {
  protected:
    void TearDown() override {
        orvelin::set_clock_for_testing({});
        testing::WorkdirTest::TearDown();
    }
};

TEST_F(TurkishDesktop, EveryReportWritesDecimalPoints) {
    orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 3, 20, 10, 0, 0}; });
    // Uneven counts: a class average of 2.3, a share of 7.0%, ticks in steps of 0.5.
    write_workbook({{"Momo", "Ali", "01.03.2026"},
                    {"Küçük Prens", "Ali", "05.03.2026"},
                    {"Pal Sokağı Çocukları", "Ali", "10.03.2026"},
                    {"Momo", "Ceren", "02.03.2026"},
                    {"Şeker Portakalı", "Ceren", "12.02.2026"},
                    {"Momo", "Işıl", "03.01.2026"},
                    {"Küçük Prens", "Işıl", "04.03.2026"}},
                   {"Ali", "Ceren", "Işıl"});
    TurkishLocale turkish;
    ASSERT_EQ(turkish.error(), "");
    char comma[8];
    std::snprintf(comma, sizeof comma, "%.1f", 4.5);
    ASSERT_STREQ(comma, "4,5") << "the locale under test writes decimal commas";

    orvelin::testing::FakeWindow w;
    run_whole_analysis(w);

    const std::regex decimal_comma("[0-9],[0-9]"), decimal_point("[0-9]\\.[0-9]");
    std::string all;
    int pdfs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(store::ciktilar_dir)) {
        if (entry.path().extension() != ".pdf") continue;
        ++pdfs;
        const auto text = run_command("pdftotext -layout '" + entry.path().string() + "' -");
        ASSERT_EQ(text.status, 0) << text.output;
        EXPECT_FALSE(std::regex_search(text.output, decimal_comma)) << entry.path() << ":\n"
                                                                    << text.output;
        all += text.output;
    }
    EXPECT_GE(pdfs, 6);  // enler, süreç, sıralama, denetim and a card per student
    // The figures that a comma locale used to turn: the average, a share and a fine tick.
    for (const char* expected : {"Ort: 2.3", "7.0%", "0.5"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in:\n" << all;
}

}  // namespace
}  // namespace orvelin::reports
