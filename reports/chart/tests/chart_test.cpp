// The chart layer as a PDF reader sees it.

#include <gtest/gtest.h>

#include "reports/chart/tests/sample_figures.h"
#include "reports/pdf/report_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

class ChartTest : public test_support::WorkDirTest {
  protected:
    static const pdf::FontSet& fonts() {
        static const pdf::FontSet set = pdf::load_report_fonts();
        return set;
    }
};

TEST_F(ChartTest, SampleFiguresPassQpdf) {
    draw_four_panels(fonts(), "enler.pdf");
    draw_line_chart(fonts(), "surec.pdf");
    draw_audit_page(fonts(), "denetim.pdf", 5, 8);
    for (const char* f : {"enler.pdf", "surec.pdf", "denetim.pdf"}) {
        CommandResult r = run_command(std::string("qpdf --check ") + f);
        EXPECT_EQ(r.status, 0) << r.output;
    }
    if (const char* keep = std::getenv("ORVELIN_KEEP_CHARTS")) {
        for (const char* f : {"enler.pdf", "surec.pdf", "denetim.pdf"}) {
            std::filesystem::copy_file(f, std::string(keep) + "/" + f,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

}  // namespace
}  // namespace orvelin::reports::testing
