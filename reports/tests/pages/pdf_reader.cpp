/*
 * Runs command-line PDF tools on a file and turns what they print or draw into values a test can
 * compare: word boxes, phrases, plain text and pixels. The PdfWords constructor parses one
 * pdftotext run into word lists per page; searches then work on those lists without starting a
 * program again, and a match is converted from top-down to bottom-up coordinates. PageImage
 * likewise renders once and samples many points, while page_text and pixel_at start a program on
 * each call. Page numbers passed to the programs count from 1, but pages inside PdfWords count
 * from 0.
 */
#include "reports/tests/pages/pdf_reader.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace orvelin::reports::testing {
namespace {

// Liberation Sans as pdftotext measures it: a word's box spans ascent + descent times the
// font size, the descent being this share of the box below the baseline.
constexpr double box_per_size = 0.905 + 0.212;
// About 0.19: a 10 pt word has a box 11.17 pt high, with its baseline 2.12 pt above the bottom of
// the box.
constexpr double descent_share = 0.212 / box_per_size;

std::string quoted(const std::string& s) { return test_support::shell_quoted(s); }

// "&amp;" has to come last. Decoded first, "&amp;lt;" would become "&lt;" and then "<", though the
// page really shows "&lt;".
std::string unescape_html(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                            {"&quot;", "\""}, {"&apos;", "'"},
                                                            {"&#39;", "'"},   {"&amp;", "&"}};
    for (auto [from, to] : entities) {
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at)) {
            s.replace(at, std::string(from).size(), to);
            // Steps past the replacement, so an "&" just put in is not read as the start of
            // another entity: "&amp;amp;" gives "&amp;".
            at += std::string(to).size();
        }
    }
    return s;
}

std::vector<std::string> split_blanks(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

PdfWords::PdfWords(const std::string& pdf_path, std::array<double, 2> origin) : origin_(origin) {
    CommandResult r = run_command("pdftotext -bbox " + quoted(pdf_path) + " -");
    if (r.status != 0) throw std::runtime_error("pdftotext failed: " + r.output);
    static const std::regex page_re(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    // The coordinate groups admit a minus sign, so a box reaching past the page's left or top edge
    // still matches.
    static const std::regex word_re(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, page_re)) {
            page_height_ = std::stod(m[2]);
            pages_.emplace_back();
        } else if (std::regex_search(line, m, word_re) && !pages_.empty()) {
            pages_.back().push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                                     std::stod(m[4]), unescape_html(m[5])});
        }
    }
}

// Expects both words on one line: size and baseline come from the first word alone, the last gives
// only the right edge. With a page 841.89 high, y_max 100 and a box of 11.17, the size is 10 and
// the baseline 841.89 - (100 - 2.12) = 744.01.
Phrase PdfWords::to_phrase(const Word& first, const Word& last) const {
    Phrase p;
    p.left = first.x_min + origin_[0];
    p.right = last.x_max + origin_[0];
    double box = first.y_max - first.y_min;
    p.size = box / box_per_size;
    p.baseline = origin_[1] + page_height_ - (first.y_max - descent_share * box);
    return p;
}

// Slides a window of the wanted words over the page's words. Words must be equal as a whole, and
// overlapping places count separately: "a a" is found twice in "a a a". A page index past the end
// throws, even for a blank text.
std::vector<Phrase> PdfWords::find_all(std::size_t page, const std::string& text) const {
    std::vector<Phrase> found;
    const std::vector<std::string> wanted = split_blanks(text);
    const std::vector<Word>& ws = pages_.at(page);
    if (wanted.empty()) return found;
    // Written as a sum because the sizes are unsigned: ws.size() - wanted.size() would wrap round
    // on a page with fewer words than wanted.
    for (std::size_t i = 0; i + wanted.size() <= ws.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < wanted.size() && match; ++k) {
            const Word& w = ws[i + k];
            // Comparing bottoms with the first word of the window keeps a phrase from running on
            // into the next line.
            match = w.text == wanted[k] && std::abs(w.y_max - ws[i].y_max) < 0.5;
        }
        if (match) found.push_back(to_phrase(ws[i], ws[i + wanted.size() - 1]));
    }
    return found;
}

std::optional<Phrase> PdfWords::find(std::size_t page, const std::string& text) const {
    std::vector<Phrase> all = find_all(page, text);
    if (all.size() != 1) return std::nullopt;
    return all.front();
}

std::string page_text(const std::string& pdf_path, int page) {
    std::string p = std::to_string(page);
    return run_command("pdftotext -f " + p + " -l " + p + " " + quoted(pdf_path) + " -").output;
}

Pixel pixel_at(const std::string& pdf_path, int page, double x, double y) {
    // At 144 dpi one point is two pixels; the page is 841.8898 pt high.
    constexpr double scale = 2;
    const int px = static_cast<int>(std::floor(x * scale));
    // Image rows count from the top, so y is flipped: y = 800 gives 41.8898 * 2 = 83.78, row 83.
    const int py = static_cast<int>(std::floor((841.8898 - y) * scale));
    std::string p = std::to_string(page);
    std::string command = "pdftoppm -r 144 -f " + p + " -l " + p + " -x " + std::to_string(px) +
                          " -y " + std::to_string(py) + " -W 1 -H 1 " + quoted(pdf_path);
    // The image itself arrives on stdout, so a warning joined to it would be taken for pixel
    // bytes.
    const CommandResult drawn = run_command(command, test_support::Stderr::left_out);
    const std::string& data = drawn.output;
    // Binary PPM: "P6\n1 1\n255\n" and three bytes.
    if (data.size() < 3 || data.compare(0, 2, "P6") != 0) {
        throw std::runtime_error("pdftoppm gave no image");
    }
    // Taking the last three bytes avoids parsing the header. They are read as unsigned, or a
    // component of 255 could come out as -1.
    const auto* rgb = reinterpret_cast<const unsigned char*>(data.data() + data.size() - 3);
    return {rgb[0], rgb[1], rgb[2]};
}

namespace {

// A file that cannot be opened gives an empty string, which the "P6" check in PageImage then turns
// into an exception.
std::string read_all(const std::string& path) {
    std::string data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return data;
    char buffer[65536];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    std::fclose(f);
    return data;
}

}  // namespace

PageImage::PageImage(const std::string& pdf_path, int page, Renderer renderer, int dpi)
    : scale_(dpi / 72.0) {
    const std::string p = std::to_string(page);
    CommandResult info = run_command("pdfinfo -box -f " + p + " -l " + p + " " + quoted(pdf_path));
    static const std::regex box_re(
        R"re(MediaBox:\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))re");
    std::smatch m;
    if (!std::regex_search(info.output, m, box_re)) {
        throw std::runtime_error("pdfinfo gave no media box: " + info.output);
    }
    for (int i = 0; i < 4; ++i) box_[i] = std::stod(m[i + 1]);
    // Both renderers end up writing this file: pdftoppm adds ".ppm" to the name it is given,
    // mutool takes the name whole. Two images of one PDF therefore must not be built at the same
    // time.
    const std::string image = pdf_path + ".page.ppm";
    const std::string r = std::to_string(dpi);
    CommandResult drawn =
        renderer == Renderer::poppler
            ? run_command("pdftoppm -r " + r + " -f " + p + " -l " + p + " -singlefile " +
                          quoted(pdf_path) + " " + quoted(pdf_path + ".page"))
            : run_command("mutool draw -q -c rgb -r " + r + " -F pnm -o " + quoted(image) + " " +
                          quoted(pdf_path) + " " + p);
    if (drawn.status != 0) throw std::runtime_error("rendering failed: " + drawn.output);
    const std::string data = read_all(image);
    std::remove(image.c_str());
    // Binary PPM: "P6", width, height, 255, one blank, then the pixels.
    std::istringstream head(data);
    std::string magic;
    int maxval = 0;
    head >> magic >> width_ >> height_ >> maxval;
    if (magic != "P6" || maxval != 255 || width_ <= 0 || height_ <= 0) {
        throw std::runtime_error("renderer gave no image");
    }
    // tellg stands on the one blank after 255. Exactly one byte is skipped, since the first pixel
    // byte may itself have the value of a blank. For "P6\n595 842\n255\n" the pixels start at byte
    // 15.
    const std::size_t start = static_cast<std::size_t>(head.tellg()) + 1;
    rgb_ = data.substr(start);
    if (rgb_.size() < static_cast<std::size_t>(width_) * height_ * 3) {
        throw std::runtime_error("renderer gave a short image");
    }
}

// Measures from the media box's upper-left corner, so a box that does not start at 0, 0 needs no
// correction by the caller. The far edges are outside: with a box 595 pt wide at 72 dpi, x =
// box_[2] gives column 595 and throws.
Pixel PageImage::at(double x, double y) const {
    const int px = static_cast<int>(std::floor((x - box_[0]) * scale_));
    const int py = static_cast<int>(std::floor((box_[3] - y) * scale_));
    if (px < 0 || py < 0 || px >= width_ || py >= height_) {
        throw std::out_of_range("point outside the page");
    }
    const auto* rgb = reinterpret_cast<const unsigned char*>(rgb_.data()) +
                      (static_cast<std::size_t>(py) * width_ + px) * 3;
    return {rgb[0], rgb[1], rgb[2]};
}

// Fractions are scaled to 0..255 and rounded before comparing: 0.85 becomes 217, so the default
// tolerance of 3 accepts 214 to 220.
bool near_colour(Pixel p, double r, double g, double b, int tolerance) {
    auto close = [&](int have, double want) {
        return std::abs(have - static_cast<int>(std::lround(want * 255))) <= tolerance;
    };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

}  // namespace orvelin::reports::testing
