// The canvas as a PDF reader sees it: positions, fonts, colours, state per page, metadata and
// the one-go write.

#include "reports/pdf/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/clock.h"
#include "common/file_io.h"
#include "common/resources.h"
#include "reports/pdf/pdf_error.h"
#include "reports/pdf/report_fonts.h"
#include "reports/run_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

using pdf::Canvas;
using pdf::PdfError;

// Draws small documents with Canvas, saves them in the working folder and reads them back through
// PdfWords, page_text, pixel_at and the tools pdffonts, pdfinfo and qpdf, so the checks cover what
// a reader gets. Tests share one font set from fonts() and fixed metadata from info(); those about
// fonts that fail to load build sets of their own. The calls have an order: choose a font on the
// page, draw, then save, after which text is refused. show_page drops the font, colours and line
// width, so each page sets its own.
constexpr double H = Canvas::height;

class CanvasTest : public test_support::WorkDirTest {
  protected:
    // Loads the fonts on the first call and keeps them for the rest of the run. Callers get a
    // reference into the static object, which outlives the canvases built on it.
    static const pdf::FontSet& fonts() {
        static const pdf::ReportFonts loaded = load_run_fonts();
        return loaded.set;
    }
    // Gives the same title, author, creator and time on each call, so documents with equal content
    // can be compared byte for byte. The Turkish letters make the metadata test cover text beyond
    // ASCII.
    static pdf::DocumentInfo info() {
        return {"Başlık ğüşıöç", "Yazar", "Oluşturan", {2026, 3, 5, 9, 7, 0}};
    }
};

TEST_F(CanvasTest, AnchorsTextByItsBaselineAtLeftRightAndCentre) {
    // Each width is taken while its own font and size are still selected, because text_width
    // measures with the current selection. After the save they are compared with the widths the
    // reader finds.
    double w_left = 0, w_right = 0, w_centre = 0;
    {
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 12);
        c.text_left(100, 700, "Sol kenar");
        w_left = c.text_width("Sol kenar");
        c.set_font(pdf::font_bold, 20);
        c.text_right(500, H - 85, "Sağ uç");
        w_right = c.text_width("Sağ uç");
        c.set_font(pdf::font_regular, 8);
        c.text_centred(297.6378, 30, "Ortada duran satır");
        w_centre = c.text_width("Ortada duran satır");
        c.save("a.pdf");
    }
    PdfWords pdf("a.pdf");
    // No show_page was called: save itself closes the page that was begun.
    ASSERT_EQ(pdf.page_count(), 1u);

    auto left = pdf.find(0, "Sol kenar");
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->left, 100, 0.5);
    EXPECT_NEAR(left->baseline, 700, 0.5);
    EXPECT_NEAR(left->size, 12, 0.2);
    EXPECT_NEAR(left->width(), w_left, 0.5);

    auto right = pdf.find(0, "Sağ uç");
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->right, 500, 0.5);
    EXPECT_NEAR(right->baseline, H - 85, 0.5);
    EXPECT_NEAR(right->size, 20, 0.2);
    EXPECT_NEAR(right->width(), w_right, 0.5);

    auto centre = pdf.find(0, "Ortada duran satır");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->centre(), 297.6378, 0.5);
    EXPECT_NEAR(centre->baseline, 30, 0.5);
    EXPECT_NEAR(centre->size, 8, 0.2);
    EXPECT_NEAR(centre->width(), w_centre, 0.5);
}

TEST_F(CanvasTest, BoldIsMeasuredWiderThanRegular) {
    Canvas c(info(), fonts());
    c.set_font(pdf::font_regular, 11);
    double regular = c.text_width("Öğrenci Verisi");
    c.set_font(pdf::font_bold, 11);
    double bold = c.text_width("Öğrenci Verisi");
    // The margin of 2 points fails a bold name that resolves to the regular face and so measures
    // the same.
    EXPECT_GT(bold, regular + 2);
}

TEST_F(CanvasTest, TurkishLettersPrintAndCopyFromEmbeddedSubsets) {
    {
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 12);
        c.text_left(60, 700, "ğüşıöç İĞÜŞÖÇ Iı");
        c.set_font(pdf::font_bold, 12);
        c.text_left(60, 680, "ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ");
        c.save("tr.pdf");
    }
    std::string text = page_text("tr.pdf", 1);
    EXPECT_NE(text.find("ğüşıöç İĞÜŞÖÇ Iı"), std::string::npos) << text;
    EXPECT_NE(text.find("ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ"), std::string::npos) << text;

    CommandResult fonts = run_command("pdffonts tr.pdf");
    ASSERT_EQ(fonts.status, 0);
    // Header, rule, then one line per font: "... emb sub uni object ID".
    std::istringstream in(fonts.output);
    std::string line;
    int font_lines = 0;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < 2) continue;
        ++font_lines;
        EXPECT_NE(line.find("LiberationSans"), std::string::npos) << line;
        // All three columns must say yes; without the third, the map to Unicode, the page could
        // look right and still copy out wrongly.
        EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;
        // Subset names carry a six-letter tag.
        EXPECT_NE(line.find('+'), std::string::npos) << line;
    }
    // Without this, a listing with no fonts would pass, as the loop would check nothing.
    EXPECT_GE(font_lines, 2);

    // qpdf exits with 0 only if it finds neither errors nor warnings.
    EXPECT_EQ(run_command("qpdf --check tr.pdf").status, 0);
}

TEST_F(CanvasTest, BytesThatAreNotUtf8PrintAsReplacementCharacters) {
    {
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 12);
        // FF never occurs in UTF-8, and C3 opens a two-byte character that the end of the text
        // cuts off. The literal is split because a hex escape takes in the hex digits after it, so
        // the B would become part of the number.
        c.text_left(60, 700,
                    "A\xFF"
                    "B\xC3");
        // E2 82 lacks the last of its three bytes; centring also needs a width for it.
        c.text_centred(300, 600, "x\xE2\x82");
        c.save("bad.pdf");
    }
    EXPECT_EQ(run_command("qpdf --check bad.pdf").status, 0);
    // EF BF BD is U+FFFD, the replacement character: one for FF and one for the lone C3, with A
    // and B kept in place.
    EXPECT_NE(page_text("bad.pdf", 1)
                  .find("A\xEF\xBF\xBD"
                        "B\xEF\xBF\xBD"),
              std::string::npos);
}

// A name may hold characters the report font has no glyph for: they print as the font's
// missing-glyph box, take its width, and still copy out as the characters they are.
TEST_F(CanvasTest, CharactersTheFontLacksCopyOutAsThemselves) {
    // One character of four UTF-8 bytes, above U+FFFF, and two of three bytes; the Ğ shows that
    // text after them still comes out right.
    const std::string text = "Ali \xF0\x9F\x98\x80 \xE4\xB8\xAD \xE5\x9B\xBD Ğ";
    {
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 12);
        c.text_left(60, 700, text);
        c.save("eksik.pdf");
    }
    EXPECT_EQ(run_command("qpdf --check eksik.pdf").status, 0);
    EXPECT_NE(page_text("eksik.pdf", 1).find(text), std::string::npos) << page_text("eksik.pdf", 1);
}

// With a fallback face, the characters the report font lacks are drawn in it glyph by glyph on
// the same line, and only those no face carries stay the report font's box (and are counted).
// Everything copies out as written, and the measured width is the drawn one, so anchors hold.
TEST_F(CanvasTest, AFallbackFaceDrawsWhatTheReportFontLacks) {
    const std::string text = "Nino ნინო Ա 中 Ğ";
    double width = 0;
    {
        Canvas c(info(), fonts());
        c.set_fallback_font(pdf::font_fallback);
        c.set_font(pdf::font_bold, 14);
        width = c.text_width(text);
        c.text_right(500, 700, text);
        c.set_font(pdf::font_regular, 12);
        c.text_left(60, 600, "Ali Veli");
        // The text was measured and then drawn, yet this character counts once: measuring adds
        // nothing to the count.
        EXPECT_EQ(c.missing_characters(), 1u);  // 中
        c.save("yedek.pdf");
    }
    EXPECT_EQ(run_command("qpdf --check yedek.pdf").status, 0);
    EXPECT_NE(page_text("yedek.pdf", 1).find(text), std::string::npos) << page_text("yedek.pdf", 1);
    const PdfWords words("yedek.pdf");
    const std::optional<Phrase> drawn = words.find(0, text);
    ASSERT_TRUE(drawn);
    // A width that left out the fallback glyphs would move the phrase away from 500.
    EXPECT_NEAR(drawn->right, 500, 0.5);
    EXPECT_NEAR(drawn->width(), width, 0.5);

    const std::string faces = run_command("pdffonts yedek.pdf").output;
    // pdffonts pads the name column with blanks, so the trailing blank matches the regular face
    // and not the start of LiberationSans-Bold.
    for (const char* face : {"LiberationSans-Bold", "LiberationSans ", "DejaVuSans"}) {
        EXPECT_NE(faces.find(face), std::string::npos) << faces;
    }
}

// A fallback file that cannot be loaded leaves no fallback: the text still prints, in boxes
// where the report font lacks glyphs, and those characters are counted.
TEST_F(CanvasTest, AFallbackThatCannotBeLoadedLeavesTheBoxes) {
    pdf::FontSet set;
    set.add(pdf::font_regular, kaynak_yolu("font/arial.ttf"));
    // The file does not exist, but nothing is thrown here: the load is put off until the face is
    // needed, while add fails at once.
    set.add_when_needed(pdf::font_fallback, "yok/DejaVuSans.ttf");
    {
        Canvas c(info(), set);
        c.set_fallback_font(pdf::font_fallback);
        c.set_font(pdf::font_regular, 12);
        c.text_left(60, 700, "Nino ნინო");
        // Four characters but three different letters, as the first occurs twice: the count is of
        // characters drawn, not of distinct ones.
        EXPECT_EQ(c.missing_characters(), 4u);
        c.save("yok.pdf");
    }
    EXPECT_EQ(set.find(pdf::font_fallback), nullptr);
    EXPECT_NE(page_text("yok.pdf", 1).find("Nino ნინო"), std::string::npos);
}

TEST_F(CanvasTest, FillStrokeAndWidthStayUntilChangedAndResetOnANewPage) {
    {
        Canvas c(info(), fonts());
        c.set_fill({1, 0, 0});
        c.set_stroke({0, 0, 1});
        c.set_line_width(6);
        // A stroke is centred on the edge, so at width 6 the left border covers x from 97 to 103.
        c.rect(100, 100, 50, 50, true, true);   // red, blue border
        c.rect(200, 100, 50, 50, true, false);  // still red
        c.show_page();
        c.rect(100, 100, 50, 50, true, false);  // black again
        c.rect(200, 100, 50, 50, false, true);  // black outline of width 1
        c.circle(400, 400, 20, true, false);
        c.save("state.pdf");
    }
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 1, 125, 125), 1, 0, 0));
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 1, 100, 125), 0, 0, 1));
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 1, 98, 125), 0, 0, 1));  // 3 pt outside
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 1, 225, 125), 1, 0, 0));
    // Just inside the left edge, where a stroke of width 6 would have covered x from 197 to 203.
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 1, 200.2, 125), 1, 0, 0));  // no border

    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 2, 125, 125), 0, 0, 0));
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 2, 225, 125), 1, 1, 1));    // not filled
    // A stroke still 6 wide would reach out to 197 and colour this point; one of width 1 ends at
    // 199.5.
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 2, 198.2, 125), 1, 1, 1));  // width 1
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 2, 400, 400), 0, 0, 0));
    EXPECT_TRUE(near_colour(pixel_at("state.pdf", 2, 400, 422), 1, 1, 1));
}

TEST_F(CanvasTest, TextNeedsAFontSelectedOnItsOwnPage) {
    Canvas c(info(), fonts());
    // The refusal leaves the canvas usable: the same text is accepted once a font is set.
    EXPECT_THROW(c.text_left(10, 10, "x"), PdfError);
    c.set_font(pdf::font_regular, 10);
    c.text_left(10, 10, "x");
    c.show_page();
    try {
        c.text_centred(10, 10, "y");
        FAIL() << "text without a font";
    } catch (const PdfError& e) {
        EXPECT_NE(std::string(e.what()).find("yazı tipi"), std::string::npos) << e.what();
    }
    try {
        // An unknown name fails at the selection, not later at the first text.
        c.set_font("Yok-Boyle-Bir-Font", 10);
        FAIL() << "unregistered font";
    } catch (const PdfError& e) {
        EXPECT_NE(std::string(e.what()).find("Yok-Boyle-Bir-Font"), std::string::npos);
    }
}

TEST_F(CanvasTest, AFontThatCannotBeLoadedIsNamedAndLeavesTheSetWithoutIt) {
    { std::ofstream("bozuk.ttf") << "not a font"; }
    pdf::FontSet set;
    // The first file does not exist, the second exists but is no font; both must fail alike, with
    // the path in the message.
    for (std::string path : {std::string("eksik.ttf"), std::string("bozuk.ttf")}) {
        try {
            set.add("Deneme", path);
            FAIL() << path;
        } catch (const PdfError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        // A failed add leaves no entry, so the second round can use the same name.
        EXPECT_EQ(set.find("Deneme"), nullptr);
    }
    // The report fonts stop at the first file that fails and say which.
    const pdf::ReportFonts partial = pdf::load_report_fonts([](const std::string& relative) {
        return relative == "font/arialbd.ttf" ? std::string("bozuk.ttf") : kaynak_yolu(relative);
    });
    EXPECT_NE(partial.set.find(pdf::font_regular), nullptr);
    EXPECT_EQ(partial.set.find(pdf::font_bold), nullptr);
    // Plain shares its file with regular, which did load, so it is absent only because loading
    // stopped at bold. Loading plain ahead of bold would break this check.
    EXPECT_EQ(partial.set.find(pdf::font_plain), nullptr);
    EXPECT_NE(partial.failure.find("bozuk.ttf"), std::string::npos) << partial.failure;
    // One file named twice is loaded once and shared.
    EXPECT_EQ(fonts().find(pdf::font_regular), fonts().find(pdf::font_plain));
}

TEST_F(CanvasTest, MetadataAndCreationDateFollowTheGivenClockSoFilesCompare) {
    for (const char* name : {"m1.pdf", "m2.pdf"}) {
        Canvas c(info(), fonts());
        c.set_font(pdf::font_regular, 10);
        c.text_left(60, 60, "aynı");
        c.save(name);
    }
    // Equal bytes mean that nothing in the file depends on the real time, a random value or the
    // name it is saved under.
    EXPECT_EQ(file_bytes("m1.pdf"), file_bytes("m2.pdf"));
    CommandResult meta = run_command("pdfinfo -isodates m1.pdf");
    EXPECT_NE(meta.output.find("Başlık ğüşıöç"), std::string::npos) << meta.output;
    EXPECT_NE(meta.output.find("Author:          Yazar"), std::string::npos) << meta.output;
    EXPECT_NE(meta.output.find("Creator:         Oluşturan"), std::string::npos) << meta.output;
    // Matched up to the seconds; a time zone printed after them is left open.
    EXPECT_NE(meta.output.find("2026-03-05T09:07:00"), std::string::npos) << meta.output;
    EXPECT_NE(meta.output.find("A4"), std::string::npos) << meta.output;
}

TEST_F(CanvasTest, SaveWritesOnceAndLeavesNothingBehindOnFailure) {
    Canvas c(info(), fonts());
    c.set_font(pdf::font_regular, 10);
    c.text_left(60, 60, "x");
    EXPECT_FALSE(std::filesystem::exists("out.pdf"));  // nothing before the save
    c.save("out.pdf");
    EXPECT_EQ(run_command("qpdf --check out.pdf").status, 0);
    EXPECT_THROW(c.text_left(60, 80, "y"), PdfError);

    // A folder that is missing, and a folder standing where the file should go.
    std::filesystem::create_directory("klasor.pdf");
    for (const char* target : {"yok/out.pdf", "klasor.pdf"}) {
        Canvas d(info(), fonts());
        d.set_font(pdf::font_regular, 10);
        d.text_left(60, 60, "x");
        try {
            d.save(target);
            FAIL() << target;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory("klasor.pdf"));
    std::vector<std::string> left;
    // Walks subfolders too, so a leftover temporary file is found beside the target or inside
    // klasor.pdf.
    for (const auto& e : std::filesystem::recursive_directory_iterator(".")) {
        left.push_back(e.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"klasor.pdf", "out.pdf"}));
}

TEST_F(CanvasTest, AFileNameAtTheLengthLimitIsWritten) {
    // 245 letters and the 10 of the ending make 255, the longest name common file systems take. A
    // temporary name made by lengthening this one would be refused, and the save would fail.
    const std::string name = std::string(245, 'a') + "_Karne.pdf";  // 255 bytes
    Canvas c(info(), fonts());
    c.set_font(pdf::font_regular, 10);
    c.text_left(60, 60, "x");
    c.save(name);
    EXPECT_TRUE(std::filesystem::exists(name));
}

}  // namespace
}  // namespace orvelin::reports::testing
