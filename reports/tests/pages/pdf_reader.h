#pragma once
// Reads real PDF files back with poppler-utils and qpdf, for checks of what a reader sees.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace orvelin::reports::testing {

// Output and exit status of a shell command (stderr joined to stdout).
using CommandResult = test_support::ProgramRun;
using test_support::run_command;

// One word as `pdftotext -bbox` reports it: top-left origin, y growing downwards.
struct Word {
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    std::string text;
};

// A run of words on one line, in the page's own coordinates (origin lower-left, y up).
struct Phrase {
    double left = 0, right = 0;
    double baseline = 0;
    double size = 0;  // font size in points
    double centre() const { return (left + right) / 2; }
    double width() const { return right - left; }
};

class PdfWords {
  public:
    // pdftotext measures from the page box's top-left corner; `origin` is the box's lower-left
    // corner in page coordinates (not 0, 0 for a cropped chart page). Words keep pdftotext's
    // coordinates; phrases are in the page's own.
    explicit PdfWords(const std::string& pdf_path, std::array<double, 2> origin = {0, 0});

    std::size_t page_count() const { return pages_.size(); }
    const std::vector<Word>& words(std::size_t page) const { return pages_.at(page); }

    // Every place on `page` (0-based) where the blank-separated words of `text` stand one after
    // another on one line.
    std::vector<Phrase> find_all(std::size_t page, const std::string& text) const;
    // The one place of `text` on `page`, or nullopt when it is not there exactly once.
    std::optional<Phrase> find(std::size_t page, const std::string& text) const;

    Phrase to_phrase(const Word& first, const Word& last) const;

  private:
    double page_height_ = 0;
    std::array<double, 2> origin_{};
    std::vector<std::vector<Word>> pages_;
};

// Plain text of one page (1-based), as `pdftotext` gives it.
std::string page_text(const std::string& pdf_path, int page);

// Colour of the page (1-based) at a point given in PDF points (origin lower-left), rendered by
// pdftoppm; components 0..255.
struct Pixel {
    int r = 0, g = 0, b = 0;
};
Pixel pixel_at(const std::string& pdf_path, int page, double x, double y);
// One page rendered whole, by poppler (pdftoppm) or by MuPDF (mutool draw), for sampling many
// points; points are given in the page's own coordinates, whatever its media box.
enum class Renderer { poppler, mupdf };
class PageImage {
  public:
    PageImage(const std::string& pdf_path, int page, Renderer renderer, int dpi = 72);
    Pixel at(double x, double y) const;
    // The media box (x0, y0, x1, y1) as pdfinfo reads it.
    std::array<double, 4> box() const { return {box_[0], box_[1], box_[2], box_[3]}; }

  private:
    double box_[4] = {0, 0, 0, 0};
    double scale_ = 1;
    int width_ = 0, height_ = 0;
    std::string rgb_;
};

// True when every component is within `tolerance` of the colour given in fractions.
bool near_colour(Pixel p, double r, double g, double b, int tolerance = 3);

}  // namespace orvelin::reports::testing
