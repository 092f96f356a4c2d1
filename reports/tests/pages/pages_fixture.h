#pragma once
// Shared helpers of the page tests: a working folder with a real workbook, and checks of
// text placement against what pdftotext reads back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "reports/pdf/canvas.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_fonts.h"
#include "reports/tests/class_workbook.h"
#include "reports/tests/pages/pdf_reader.h"
#include "store/paths.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {

inline constexpr double W = pdf::Canvas::width;
inline constexpr double H = pdf::Canvas::height;

// A name of 113 characters, too long for any line of a report even at its floor size.
inline const std::string long_name =
    "Muhammed Emin Abdurrahman Çağlayan Karadenizli Yıldırımoğlu Şahinbey Gümüşhaneli "
    "Kılıçarslan Ahmet Selim Bora Can";

// `text` without a final "…", and whether it had one.
inline bool drop_ellipsis(std::string& text) {
    const std::string ellipsis = "…";
    if (text.size() < ellipsis.size() || !text.ends_with(ellipsis)) return false;
    text.resize(text.size() - ellipsis.size());
    return true;
}

enum class Anchor { left, right, centre };
enum class Face { regular, bold };

// One text as a page should show it.
struct Placed {
    std::string text;
    Anchor anchor;
    double x, y;
    Face face;
    double size;
};

class PagesTest : public test_support::WorkDirTest {
  protected:
    void SetUp() override {
        test_support::WorkDirTest::SetUp();
        set_clock_for_testing([] { return DateTime{2026, 3, 5, 9, 7, 0}; });
        std::filesystem::create_directory(store::ciktilar_dir);
    }
    void TearDown() override {
        set_clock_for_testing({});
        test_support::WorkDirTest::TearDown();
    }

    // The template with `records` in veriler and `listed` in ogrenci_listesi (an empty
    // optional name leaves column A empty).
    static void write_workbook(const std::vector<Record>& records,
                               const std::vector<std::optional<std::string>>& listed = {}) {
        std::vector<std::vector<store::Cell>> rows;
        for (const auto& name : listed) {
            rows.push_back({name ? store::Cell(*name) : store::Cell(store::Missing{}),
                            store::Cell(std::string("veli@example.com"))});
        }
        write_class_workbook(records, rows);
    }

    // The report fonts, loaded once for all page tests as a run loads them.
    static const pdf::ReportFonts& fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded;
    }

    // Width of `text` in the given face and size, as the canvas measures it.
    static double width_of(const std::string& text, Face face, double size) {
        pdf::Canvas c({"", "", "", {}}, fonts().set);
        c.set_font(face == Face::bold ? pdf::font_bold : pdf::font_regular, size);
        return c.text_width(text);
    }

    // Checks that `p` stands on `page` where, and in the font, it should: anchor and baseline
    // within 0.5 pt, the size within 0.2 pt and the width of that face within 0.5 pt.
    static void expect_placed(const PdfWords& pdf, std::size_t page, const Placed& p) {
        SCOPED_TRACE("\"" + p.text + "\" on page " + std::to_string(page + 1));
        std::vector<Phrase> all = pdf.find_all(page, p.text);
        ASSERT_FALSE(all.empty()) << "not found";
        const Phrase* best = &all.front();
        auto anchor_of = [&](const Phrase& f) {
            return p.anchor == Anchor::left    ? f.left
                   : p.anchor == Anchor::right ? f.right
                                               : f.centre();
        };
        auto distance = [&](const Phrase& f) {
            return std::abs(f.baseline - p.y) + std::abs(anchor_of(f) - p.x);
        };
        for (const Phrase& f : all) {
            if (distance(f) < distance(*best)) best = &f;
        }
        EXPECT_NEAR(anchor_of(*best), p.x, 0.5);
        EXPECT_NEAR(best->baseline, p.y, 0.5);
        EXPECT_NEAR(best->size, p.size, 0.2);
        std::string trimmed = p.text;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        EXPECT_NEAR(best->width(), width_of(trimmed, p.face, p.size), 0.5);
    }

    static void expect_all_placed(const PdfWords& pdf, std::size_t page,
                                  const std::vector<Placed>& expected) {
        for (const Placed& p : expected) expect_placed(pdf, page, p);
    }

    // The words of `page` that stand on the baseline `y`, joined by blanks, and where the
    // line runs.
    struct Line {
        std::string text;
        Phrase where;
    };
    static Line line_at(const PdfWords& pdf, std::size_t page, double y) {
        Line line;
        const Word* first = nullptr;
        const Word* last = nullptr;
        for (const Word& w : pdf.words(page)) {
            if (std::abs(pdf.to_phrase(w, w).baseline - y) > 0.5) continue;
            if (!first) first = &w;
            last = &w;
            line.text += (line.text.empty() ? "" : " ") + w.text;
        }
        if (first) line.where = pdf.to_phrase(*first, *last);
        return line;
    }

    // Lowest baseline of any word on `page`.
    static double lowest_baseline(const PdfWords& pdf, std::size_t page) {
        double lowest = H;
        for (const Word& w : pdf.words(page)) {
            lowest = std::min(lowest, pdf.to_phrase(w, w).baseline);
        }
        return lowest;
    }
};

}  // namespace orvelin::reports::testing
