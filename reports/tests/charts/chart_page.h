#pragma once
// A cropped one-page chart PDF read back with poppler-utils, in the figure's own points (origin
// at the figure's lower-left corner, y up): its words, its rotated labels and its pixels.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "reports/tests/pages/pdf_reader.h"

namespace orvelin::reports::testing {

// A label turned by some angle, put together from the pieces pdftotext finds for it: its text
// without blanks and the box around all pieces.
struct TurnedLabel {
    std::string text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Slope from the first piece's centre to the last one's: poppler's boxes of turned
    // glyphs make it good to about 5 degrees.
    double degrees = 0;
    double centre() const { return (x0 + x1) / 2; }
};

class ChartPage {
  public:
    explicit ChartPage(const std::string& path)
        : image_(path, 1, Renderer::poppler, 144),
          words_(path, {image_.box()[0], image_.box()[1]}) {}

    // The page box in figure points.
    double left() const { return image_.box()[0]; }
    double bottom() const { return image_.box()[1]; }
    double top() const { return image_.box()[3]; }

    // Every place of `text` on one line.
    std::vector<Phrase> find_all(const std::string& text) const { return words_.find_all(0, text); }

    // The labels turned anticlockwise by about `degrees` whose pieces stand inside the box
    // from (x0, y0) to (x1, y1), from left to right.
    std::vector<TurnedLabel> turned_labels(double x0, double y0, double x1, double y1,
                                           double degrees) const {
        const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
        struct Piece {
            Word w;
            double across, along;
        };
        std::vector<Piece> pieces;
        const double left = image_.box()[0], top = image_.box()[3];
        for (const Word& w : words_.words(0)) {
            Word f{left + w.x_min, top - w.y_max, left + w.x_max, top - w.y_min, w.text};
            const double cx = (f.x_min + f.x_max) / 2, cy = (f.y_min + f.y_max) / 2;
            if (cx < x0 || cx > x1 || f.y_min < y0 || f.y_max > y1) continue;
            pieces.push_back({f, -s * cx + c * cy, c * cx + s * cy});
        }
        // Pieces of one label lie on one line along the text direction; lines of different
        // labels stand far apart across it.
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece& p, const Piece& q) { return p.across < q.across; });
        std::vector<std::vector<Piece>> lines;
        for (const Piece& p : pieces) {
            if (lines.empty() || p.across - lines.back().back().across > 8) lines.emplace_back();
            lines.back().push_back(p);
        }
        std::vector<TurnedLabel> labels;
        for (auto& line : lines) {
            std::sort(line.begin(), line.end(),
                      [](const Piece& p, const Piece& q) { return p.along < q.along; });
            TurnedLabel l{"", 1e9, 1e9, -1e9, -1e9};
            for (const Piece& p : line) {
                l.text += p.w.text;
                l.x0 = std::min(l.x0, p.w.x_min);
                l.y0 = std::min(l.y0, p.w.y_min);
                l.x1 = std::max(l.x1, p.w.x_max);
                l.y1 = std::max(l.y1, p.w.y_max);
            }
            const Word &a0 = line.front().w, &a1 = line.back().w;
            l.degrees = std::atan2((a1.y_min + a1.y_max - a0.y_min - a0.y_max) / 2,
                                   (a1.x_min + a1.x_max - a0.x_min - a0.x_max) / 2) *
                        180 / M_PI;
            labels.push_back(l);
        }
        std::sort(labels.begin(), labels.end(), [](const TurnedLabel& p, const TurnedLabel& q) {
            return p.centre() < q.centre();
        });
        return labels;
    }

    // Colour at a point, from one rendering at 144 dpi.
    Pixel at(double x, double y) const { return image_.at(x, y); }

  private:
    PageImage image_;
    PdfWords words_;
};

}  // namespace orvelin::reports::testing
