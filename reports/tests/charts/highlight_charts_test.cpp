// The highlight chart step as the analysis run calls it: which files it leaves, what it prints,
// and the pages as a PDF reader sees them.

#include "reports/highlight_charts.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "reports/analysis.h"
#include "reports/tests/class_workbook.h"
#include "reports/tests/pages/pdf_reader.h"
#include "store/workbook.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

namespace fs = std::filesystem;

class HighlightCharts : public test_support::WorkDirTest {
  protected:
    void SetUp() override {
        test_support::WorkDirTest::SetUp();
        if (HasFatalFailure()) return;
        fs::create_directory(store::ciktilar_dir);
    }

    // Runs the step; returns what it printed.
    static std::string run_step() {
        ::testing::internal::CaptureStdout();
        yeni_pdf_analiz_raporu();
        return ::testing::internal::GetCapturedStdout();
    }

    static void expect_grafik_line(const std::string& out) {
        EXPECT_EQ(out.rfind("Grafik hatası: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
};

// Saving fails: the file-size limit stops every temporary file.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(HighlightCharts, NoRecordsWriteNothingAndSayNothing) {
    write_class_workbook({}, {});
    EXPECT_EQ(run_step(), "");
    EXPECT_FALSE(fs::exists(enler_dosyasi));
    EXPECT_FALSE(fs::exists(surec_dosyasi));

    // Files of an earlier run stay as they are.
    std::ofstream(enler_dosyasi) << "earlier";
    std::ofstream(surec_dosyasi) << "earlier";
    EXPECT_EQ(run_step(), "");
    EXPECT_EQ(file_bytes(enler_dosyasi), "earlier");
    EXPECT_EQ(file_bytes(surec_dosyasi), "earlier");
}

TEST_F(HighlightCharts, CreatesTheOutputFolderOrLetsItsFailurePass) {
    fs::remove_all(store::ciktilar_dir);
    expect_grafik_line(run_step());  // no workbook in a fresh folder
    EXPECT_TRUE(fs::is_directory(store::ciktilar_dir));

    fs::remove_all(store::ciktilar_dir);
    std::ofstream(store::ciktilar_dir) << "a file where the folder belongs";
    EXPECT_THROW(yeni_pdf_analiz_raporu(), std::exception);
}

TEST_F(HighlightCharts, FailuresPrintOneLineAndKeepEarlierFiles) {
    write_class_workbook({{"K1", "Ali", "01.03.2026"}, {"K2", "Can", "02.04.2026"}}, {});
    std::ofstream(enler_dosyasi) << "earlier enler";
    std::ofstream(surec_dosyasi) << "earlier surec";

    // Neither file can be written.
    std::string out;
    {
        FileSizeLimit limit(100);
        out = run_step();
    }
    expect_grafik_line(out);
    EXPECT_NE(out.find("enler.pdf"), std::string::npos) << out;
    EXPECT_EQ(file_bytes(enler_dosyasi), "earlier enler");
    EXPECT_EQ(file_bytes(surec_dosyasi), "earlier surec");

    // The first file is written, the second cannot replace what stands in its place.
    fs::remove(surec_dosyasi);
    fs::create_directories(fs::path(surec_dosyasi) / "dolu");
    out = run_step();
    expect_grafik_line(out);
    EXPECT_NE(out.find("surec_ve_gelisim.pdf"), std::string::npos) << out;
    EXPECT_EQ(file_bytes(enler_dosyasi).rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(fs::is_directory(fs::path(surec_dosyasi) / "dolu"));
    for (const auto& e : fs::directory_iterator(store::ciktilar_dir)) {
        EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
    }
}

TEST_F(HighlightCharts, UnreadableRecordSheetsPrintALine) {
    // No workbook, then a record sheet whose date column lost its header name.
    EXPECT_EQ(run_step().rfind("Grafik hatası: ", 0), 0u);
    write_class_workbook({{"K1", "Ali", "01.03.2026"}}, {});
    {
        store::Workbook wb = store::Workbook::load(store::file_path);
        wb.sheet("veriler").set_cell(1, 3, std::string("Tarih"));
        wb.save(store::file_path);
    }
    const std::string out = run_step();
    expect_grafik_line(out);
    EXPECT_NE(out.find("tarih"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(enler_dosyasi));
}

}  // namespace
}  // namespace orvelin::reports::testing
