// Report fonts without hinting: every glyph keeps its outline and advance, the embedded subsets
// carry no hinting and draw every glyph as the font does, and fonts and glyphs that cannot be
// read safely are refused.

#include "reports/pdf/font_strip.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/resources.h"
#include "reports/pdf/canvas.h"
#include "reports/pdf/font_subset.h"
#include "reports/pdf/pdf_error.h"
#include "reports/pdf/report_fonts.h"
#include "reports/pdf/truetype_font.h"
#include "reports/run_fonts.h"
#include "reports/tests/pages/pdf_reader.h"
#include "tests/support/file_bytes.h"
#include "tests/support/work_dir.h"

namespace orvelin::reports::testing {
namespace {

std::string font_bytes(const char* relative) {
    return orvelin::test_support::file_bytes(kaynak_yolu(relative));
}

struct FreeType {
    FT_Library library = nullptr;
    FreeType() { FT_Init_FreeType(&library); }
    ~FreeType() { FT_Done_FreeType(library); }
};

// Loading `bytes` as a font fails with an error that names the file.
void expect_refused_at_load(const FreeType& ft, const std::string& bytes) {
    try {
        pdf::TrueTypeFont damaged(ft.library, bytes, "bozuk.ttf");
        ADD_FAILURE() << "loaded";
    } catch (const pdf::PdfError& e) {
        EXPECT_NE(std::string(e.what()).find("bozuk.ttf"), std::string::npos) << e.what();
    }
}

using Face = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;

Face open_face(FT_Library library, const std::string& bytes) {
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                       static_cast<FT_Long>(bytes.size()), 0, &face);
    return Face(face, &FT_Done_Face);
}

bool has_table(FT_Face face, const char (&tag)[5]) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]), 0, nullptr,
                              &length) == 0;
}

TEST(FontStrip, EveryGlyphOfTheReportFontsKeepsItsOutlineAndAdvanceWithoutHinting) {
    FreeType ft;
    for (const char* file : {"font/arial.ttf", "font/arialbd.ttf"}) {
        SCOPED_TRACE(file);
        const std::string original = font_bytes(file);
        const pdf::TrueTypeFont font(ft.library, original, file);
        std::vector<std::uint16_t> every(font.glyph_count());
        for (std::size_t g = 0; g < every.size(); ++g) every[g] = static_cast<std::uint16_t>(g);
        const std::string stripped = pdf::subset_font(font, every);
        ASSERT_EQ(every.size(), font.glyph_count());  // every part was listed already
        // The instructions are most of the glyph data.
        EXPECT_LT(stripped.size(), font.table(pdf::sfnt::tag("glyf")).size() * 3 / 4);

        Face a = open_face(ft.library, original), b = open_face(ft.library, stripped);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->num_glyphs, b->num_glyphs);
        for (FT_Long g = 0; g < a->num_glyphs; ++g) {
            const auto index = static_cast<FT_UInt>(g);
            ASSERT_EQ(FT_Load_Glyph(a.get(), index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            ASSERT_EQ(FT_Load_Glyph(b.get(), index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0)
                << "glyph " << g;
            const FT_Outline& x = a->glyph->outline;
            const FT_Outline& y = b->glyph->outline;
            ASSERT_EQ(a->glyph->advance.x, b->glyph->advance.x) << "glyph " << g;
            ASSERT_EQ(x.n_points, y.n_points) << "glyph " << g;
            ASSERT_EQ(x.n_contours, y.n_contours) << "glyph " << g;
            const auto points = static_cast<std::size_t>(x.n_points);
            const auto contours = static_cast<std::size_t>(x.n_contours);
            ASSERT_EQ(std::memcmp(x.points, y.points, points * sizeof(FT_Vector)), 0) << g;
            ASSERT_EQ(std::memcmp(x.tags, y.tags, points), 0) << "glyph " << g;
            ASSERT_EQ(std::memcmp(x.contours, y.contours, contours * sizeof(short)), 0) << g;
        }
        EXPECT_TRUE(has_table(a.get(), "fpgm"));
        for (const auto& tag : {"fpgm", "prep", "cvt ", "hdmx", "VDMX", "LTSH"}) {
            EXPECT_FALSE(has_table(b.get(), {tag[0], tag[1], tag[2], tag[3], '\0'})) << tag;
        }
        // Nothing left to take out: each embedded glyph stripped again is the same bytes.
        const auto tables = pdf::sfnt::read_tables(stripped);
        ASSERT_TRUE(tables);
        const std::string_view glyf = pdf::sfnt::find(*tables, pdf::sfnt::tag("glyf"))->data;
        const std::string_view loca = pdf::sfnt::find(*tables, pdf::sfnt::tag("loca"))->data;
        for (std::size_t g = 0; g < every.size(); ++g) {
            const std::size_t at = pdf::sfnt::get32(loca, 4 * g);
            const std::string_view data = glyf.substr(at, pdf::sfnt::get32(loca, 4 * g + 4) - at);
            if (data.empty()) continue;
            std::string again;
            ASSERT_TRUE(pdf::append_glyph_without_hinting(data, again)) << "glyph " << g;
            ASSERT_EQ(again, data.substr(0, again.size())) << "glyph " << g;
        }
    }
}

class EmbeddedSubsetTest : public test_support::WorkDirTest {};

// fontTools (Debian's python3-fonttools) reads every font file embedded in the PDF.
TEST_F(EmbeddedSubsetTest, SubsetsCarryNoHintingAndTurkishStillCopies) {
    const pdf::ReportFonts fonts = load_run_fonts();
    {
        pdf::Canvas c({"", "", "", {2026, 3, 5, 9, 7, 0}}, fonts.set);
        c.set_font(pdf::font_regular, 12);
        c.text_left(60, 700, "ğüşıöç İĞÜŞÖÇ Iı © 1.2");
        c.set_font(pdf::font_bold, 22);
        c.text_left(60, 650, "ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ");
        // "Arial" comes from the same file as the regular font: the same face, no more subsets.
        c.set_font(pdf::font_plain, 10);
        c.text_left(60, 600, "Arial: ğ ve a");
        c.save("s.pdf");
    }
    EXPECT_NE(page_text("s.pdf", 1).find("ğüşıöç İĞÜŞÖÇ Iı © 1.2"), std::string::npos);
    EXPECT_NE(page_text("s.pdf", 1).find("ÖĞRENCİ KİTAP OKUMA BAŞARI KARNESİ"), std::string::npos);
    EXPECT_EQ(run_command("qpdf --check s.pdf").status, 0);

    const CommandResult r = test_support::run_python(R"py(
import io, re, sys, zlib
from fontTools.ttLib import TTFont
pdf = open("s.pdf", "rb").read()
fonts = 0
for m in re.finditer(rb"/Length (\d+)( /Filter /FlateDecode)? /Length1 (\d+)\s*>>\s*stream\r?\n", pdf):
    data = pdf[m.end():m.end() + int(m.group(1))]
    if m.group(2):
        data = zlib.decompress(data)
    assert len(data) == int(m.group(3)), "length"
    font = TTFont(io.BytesIO(data))
    left = [t for t in ("fpgm", "prep", "cvt ", "hdmx") if t in font]
    assert not left, left
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        g = glyf[name]
        g.expand(glyf)
        program = getattr(g, "program", None)
        assert program is None or len(program.getBytecode()) == 0, name
    fonts += 1
print("fonts", fonts)
)py");
    EXPECT_EQ(r.status, 0) << r.output;
    // One subset for each face: "Arial" shares the regular one.
    EXPECT_NE(r.output.find("fonts 2"), std::string::npos) << r.output;
}

// Every glyph of a subset is drawn as the font draws the character, composite glyphs (accented
// capitals are built from parts) included, and advances stay.
TEST(FontSubset, GlyphsKeepTheirOutlinesAndAdvancesCompositesIncluded) {
    FreeType ft;
    for (const char* file : {"font/arial.ttf", "font/arialbd.ttf"}) {
        SCOPED_TRACE(file);
        const std::string bytes = font_bytes(file);
        const pdf::TrueTypeFont font(ft.library, bytes, file);
        const std::u32string text = U"ÖĞÜŞİÇöğüşıç AaZz09©€ß\uFFFDÖ\U0001F600";
        std::vector<std::uint16_t> glyphs{0};
        for (const char32_t c : text) glyphs.push_back(font.glyph_for(c));
        const std::size_t asked = glyphs.size();
        const std::string subset = pdf::subset_font(font, glyphs);
        EXPECT_GT(glyphs.size(), asked);  // the parts of composite glyphs were added
        EXPECT_LT(subset.size(), 20000u);
        // A later document gets the glyphs as the font stripped them for the first one.
        std::vector<std::uint16_t> again(glyphs.begin(), glyphs.begin() + asked);
        EXPECT_EQ(pdf::subset_font(font, again), subset);

        Face original = open_face(ft.library, bytes), cut = open_face(ft.library, subset);
        ASSERT_TRUE(original && cut);
        ASSERT_EQ(cut->num_glyphs, static_cast<FT_Long>(glyphs.size()));
        for (std::size_t i = 0; i < asked; ++i) {
            SCOPED_TRACE(i);
            const auto flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING;
            ASSERT_EQ(FT_Load_Glyph(original.get(), glyphs[i], flags), 0);
            ASSERT_EQ(FT_Load_Glyph(cut.get(), static_cast<FT_UInt>(i), flags), 0);
            const FT_GlyphSlot x = original->glyph, y = cut->glyph;
            EXPECT_EQ(x->advance.x, y->advance.x);
            ASSERT_EQ(x->outline.n_points, y->outline.n_points);
            ASSERT_EQ(x->outline.n_contours, y->outline.n_contours);
            const auto points = static_cast<std::size_t>(x->outline.n_points);
            EXPECT_EQ(std::memcmp(x->outline.points, y->outline.points, points * sizeof(FT_Vector)),
                      0);
        }
    }
}

std::size_t get(const std::string& s, std::size_t at, std::size_t bytes) {
    std::size_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

void put(std::string& s, std::size_t at, std::size_t bytes, std::size_t v) {
    for (std::size_t i = 0; i < bytes; ++i) {
        s[at + i] = static_cast<char>(v >> (8 * (bytes - 1 - i)) & 0xFF);
    }
}

// Offset of table `tag` in the font (0 when it has none).
std::size_t table_at(const std::string& ttf, const char* tag) {
    for (std::size_t i = 0; i < get(ttf, 4, 2); ++i) {
        if (ttf.compare(12 + 16 * i, 4, tag) == 0) return get(ttf, 12 + 16 * i + 8, 4);
    }
    return 0;
}

// Fonts whose tables cannot be read safely are refused when they load, glyphs whose data
// cannot be read safely when they are embedded; either way with the font named.
TEST(FontStrip, RefusesFontsAndGlyphsItCannotReadSafely) {
    FreeType ft;
    const std::string font = font_bytes("font/arial.ttf");
    const std::size_t head = table_at(font, "head"), loca = table_at(font, "loca"),
                      glyf = table_at(font, "glyf");
    ASSERT_TRUE(head > 0 && loca > 0 && glyf > 0);
    ASSERT_EQ(get(font, head + 50, 2), 1u);  // long loca offsets
    // The first simple glyph with points and the first composite glyph.
    std::size_t simple = 0, composite = 0;
    for (std::size_t g = 0; simple == 0 || composite == 0; ++g) {
        const std::size_t start = get(font, loca + 4 * g, 4), end = get(font, loca + 4 * g + 4, 4);
        if (end == start) continue;
        const auto contours = static_cast<std::int16_t>(get(font, glyf + start, 2));
        if (contours > 0 && simple == 0) simple = g;
        if (contours < 0 && composite == 0) composite = g;
    }
    auto changed = [&](auto&& change) {
        std::string s = font;
        change(s);
        return s;
    };
    auto glyph_start = [&](std::size_t g) { return glyf + get(font, loca + 4 * g, 4); };

    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"shorter than its header", font.substr(0, 11)},
        {"CFF outlines", "OTTO" + font.substr(4)},
        {"font collection", "ttcf" + font.substr(4)},
        {"directory past the end", changed([](std::string& s) { put(s, 4, 2, 0x7FFF); })},
        {"table past the end", changed([&](std::string& s) { put(s, 12 + 12, 4, font.size()); })},
        {"unknown loca format", changed([&](std::string& s) { put(s, head + 50, 2, 2); })},
        {"glyph past the end of glyf",
         changed([&](std::string& s) { put(s, loca + 4 * simple + 4, 4, 0x7FFFFFFF); })},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        expect_refused_at_load(ft, bytes);
    }

    // A damaged glyph fails where it is embedded; the font's other glyphs still embed.
    struct GlyphCase {
        const char* what;
        std::size_t glyph;
        std::string bytes;
    };
    const GlyphCase glyph_cases[] = {
        {"instructions past the end of their glyph", simple, changed([&](std::string& s) {
             const std::size_t at = glyph_start(simple);
             const std::size_t contours = get(font, at, 2);
             put(s, at + 10 + 2 * contours, 2, 0xFFFF);
         })},
        {"more points than the glyph holds", simple, changed([&](std::string& s) {
             const std::size_t at = glyph_start(simple);
             const std::size_t contours = get(font, at, 2);
             put(s, at + 10 + 2 * (contours - 1), 2, 0xFFF0);
         })},
        {"composite cut short", composite, changed([&](std::string& s) {
             put(s, loca + 4 * composite + 4, 4, get(font, loca + 4 * composite, 4) + 12);
         })},
    };
    for (const GlyphCase& c : glyph_cases) {
        SCOPED_TRACE(c.what);
        const pdf::TrueTypeFont damaged(ft.library, c.bytes, "bozuk.ttf");
        std::vector<std::uint16_t> list{0, static_cast<std::uint16_t>(c.glyph)};
        try {
            pdf::subset_font(damaged, list);
            ADD_FAILURE() << "embedded";
        } catch (const pdf::PdfError& e) {
            EXPECT_NE(std::string(e.what()).find(damaged.postscript_name()), std::string::npos)
                << e.what();
        }
        std::vector<std::uint16_t> intact{0, damaged.glyph_for(U'a')};
        EXPECT_NO_THROW(pdf::subset_font(damaged, intact));
    }
}

// Metric tables that disagree with the glyph count, or a composite glyph built from a glyph the
// font does not have, are refused with the font named: never a read past the font's data.
TEST(FontLoad, DamagedMetricsAndCompositesAreRefusedWithTheFontNamed) {
    FreeType ft;
    const std::string font = font_bytes("font/arial.ttf");
    const std::size_t head = table_at(font, "head"), hhea = table_at(font, "hhea"),
                      maxp = table_at(font, "maxp"), loca = table_at(font, "loca"),
                      glyf = table_at(font, "glyf");
    ASSERT_TRUE(head > 0 && hhea > 0 && maxp > 0 && loca > 0 && glyf > 0);
    const std::size_t glyphs = get(font, maxp + 4, 2);
    auto changed = [&](std::size_t at, std::size_t bytes, std::size_t v) {
        std::string s = font;
        put(s, at, bytes, v);
        return s;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"no horizontal metrics", changed(hhea + 34, 2, 0)},
        {"more metrics than glyphs", changed(hhea + 34, 2, glyphs + 1)},
        {"more glyphs than loca and hmtx hold", changed(maxp + 4, 2, 0xFFFF)},
        {"tiny em", changed(head + 18, 2, 1)},
        {"glyph offsets going back", changed(loca + 8, 4, get(font, loca + 4, 4) - 2)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        expect_refused_at_load(ft, bytes);
    }

    // 'Ö' is drawn from parts; point its first part past the last glyph.
    const pdf::TrueTypeFont whole(ft.library, font, "arial.ttf");
    const std::size_t o = whole.glyph_for(U'Ö');
    const std::size_t at = glyf + get(font, loca + 4 * o, 4);
    ASSERT_LT(static_cast<std::int16_t>(get(font, at, 2)), 0);
    const pdf::TrueTypeFont broken(ft.library, changed(at + 12, 2, glyphs + 5), "arial.ttf");
    std::vector<std::uint16_t> list{0, static_cast<std::uint16_t>(o)};
    EXPECT_THROW(pdf::subset_font(broken, list), pdf::PdfError);
}

}  // namespace
}  // namespace orvelin::reports::testing
