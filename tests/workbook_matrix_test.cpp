// Every command that writes the workbook, on a workbook last saved by each program a teacher's
// file may come from: this program's template, openpyxl, LibreOffice and a file in the shape a
// recent Excel writes. After each, the package is consistent, every XML part passes a
// namespace-aware parser, openpyxl loads the file, LibreOffice reads the expected cells, and so
// does our own reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "entry/commands.h"
#include "reports/audit_report.h"
#include "reports/totals_sheet.h"
#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"
#include "tests/support/fake_window.h"
#include "tests/support/run_program.h"
#include "tests/support/work_dir.h"

namespace orvelin {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;
using testing::FakeWindow;

using test_support::ProgramRun;

// Runs Debian's Python (which sees openpyxl and lxml) with `args`.
ProgramRun python(std::vector<std::string> args) {
    // `args` is taken by value, so putting the interpreter in front changes only this copy. It has
    // to come first because run_program receives program and arguments as one list.
    args.insert(args.begin(), test_support::python_program());
    return test_support::run_program(args);
}

std::string script(const char* name) { return std::string(XLSX_TEST_SCRIPTS) + "/" + name; }

// Quotes the text as a JSON string, putting a backslash before each quote and backslash: a"b
// becomes "a\"b". Other bytes pass through as they are, so the Turkish letters stay UTF-8.
std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Builds an array of arrays, with a comma before each element except the first: the rows {a, b}
// and {c} give [["a","b"],["c"]], and no rows give [].
std::string json_rows(const Rows& rows) {
    std::string out = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",[" : "[";
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            out += (c ? "," : "") + json_text(rows[r][c]);
        out += "]";
    }
    return out + "]";
}

using Sheets = std::vector<std::pair<std::string, Rows>>;

// Builds one JSON object with the sheet names as keys. It carries both the class handed to
// make_excel_shaped_book.py and the expected cells handed to check_written_book.py.
std::string json_sheets(const Sheets& sheets) {
    std::string out = "{";
    for (std::size_t i = 0; i < sheets.size(); ++i)
        out += (i ? "," : "") + json_text(sheets[i].first) + ":" + json_rows(sheets[i].second);
    return out + "}";
}

// The class every source workbook holds: the template's sheets in order with their rows.
const Rows kListe = {
    {"ogrenci_Adi", "veli_mail"}, {"Ali", "ali@ornek.com"}, {"Can", "can@ornek.com"}};
const Rows kKitaplar = {{"kitaplar"}, {"K1"}, {"K2"}};
const Rows kVeriler = {{"kitaplar", "okuyanlar", "tarih"},
                       {"K1", "Ali", "01.03.2026"},
                       {"K2", "Can", "02.03.2026"},
                       {"K1", "Ali", "10.03.2026"}};
// Stays below the three row tables because it copies them during static initialisation, which runs
// top to bottom within a file. Row 0 of each sheet is its header; the last five sheets start with
// a header alone.
const Sheets kClass = {{"ogrenci_listesi", kListe},
                       {"kitaplar_listesi", kKitaplar},
                       {"veriler", kVeriler},
                       {"ogrenci_veri", {{"ogrenci_adi", "toplam", "tarih"}}},
                       {"ogrenci_denetim", {{"ogrenciler", "son_2_ay"}}},
                       {"analiz_denetim", {{"en_cok_okunan", "tarih", "ortalama"}}},
                       {"ogrenci_toplam", {{"ogrenci_Adi", "toplam"}}},
                       {"enler", {{"ogrenci", "encok_okunan", "enaz_okunan", "aylar"}}}};

std::string write_ours(const fs::path& path) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load opens the same path.
    std::ofstream(path, std::ios::binary) << store::build_template("1234");
    store::Workbook book = store::Workbook::load(path);
    for (const auto& [name, rows] : kClass) {
        store::Sheet sheet = book.sheet(name);
        // Starts at 1 because the template already carries the header rows. Header-only sheets
        // therefore get nothing appended.
        for (std::size_t r = 1; r < rows.size(); ++r)
            sheet.append_row(std::vector<store::Cell>(rows[r].begin(), rows[r].end()));
    }
    book.save(path);
    return "";
}

// The name becomes part of the source's file name and of each case's folder name, so it must be
// unique and usable in a path.
struct Source {
    const char* name;
    // Writes the source workbook at the path; returns "" or what went wrong.
    std::function<std::string(const fs::path&)> write;
};

const std::vector<Source> kSources = {
    {"template", write_ours},
    {"openpyxl",
     [](const fs::path& p) {
         // The template workbook is written first, then openpyxl loads it and saves it over the
         // same path, so the result has openpyxl's packaging with our content.
         write_ours(p);
         const ProgramRun r = python({"-c",
                                      "import sys, openpyxl\n"
                                      "openpyxl.load_workbook(sys.argv[1]).save(sys.argv[1])\n",
                                      p.string()});
         return r.status == 0 ? std::string() : r.output;
     }},
    {"libreoffice",
     [](const fs::path& p) {
         // LibreOffice reads one file and writes another, so our workbook goes to a side file next
         // to the target and is removed once the conversion has run.
         const fs::path ours = p.parent_path() / "ours.xlsx";
         write_ours(ours);
         const ProgramRun r = python({script("libreoffice_resave.py"), ours.string(), p.string()});
         fs::remove(ours);
         return r.status == 0 ? std::string() : r.output;
     }},
    {"excel",
     [](const fs::path& p) {
         // The only source that does not begin with write_ours: the script gets the class as JSON
         // and makes the workbook from that.
         const ProgramRun r =
             python({script("make_excel_shaped_book.py"), p.string(), json_sheets(kClass)});
         return r.status == 0 ? std::string() : r.output;
     }},
};

FakeWindow window_with(const std::string& ogrenci, const std::string& mail,
                       const std::string& kitap) {
    FakeWindow w;
    w.ogrenci = ogrenci;
    w.veli_mail = mail;
    w.kitap = kitap;
    // This fixed date is what the kaydet command's expected rows show as 14.03.2026.
    w.date = CalendarDate{2026, 3, 14};
    return w;
}

struct Command {
    const char* name;
    // Runs in a folder holding Ciktilar/Orvelin.xlsx; returns the boxes it showed, as text.
    std::function<std::string()> run;
    // Lists just the sheets worth comparing after the command; cells of sheets left out are not
    // compared. Row 0 is the header.
    Sheets expected;  // the sheets every reader must read so afterwards
};

std::string boxes_of(const FakeWindow& w) {
    std::string out;
    for (const auto& box : w.boxes) out += box.title + ": " + box.text + "\n";
    return out;
}

const std::vector<Command> kCommands = {
    {"kaydet",
     [] {
         // Covers both paths of saving. Ece and K3 are new, so each list and veriler gain a row;
         // Ali and K2 are known, so the second save changes Ali's mail in place and adds a row to
         // veriler alone.
         FakeWindow yeni = window_with("Ece", "ece@ornek.com", "K3");
         entry::veriyi_excele_kaydet(yeni);
         FakeWindow mail = window_with("Ali", "ali.yeni@ornek.com", "K2");
         entry::veriyi_excele_kaydet(mail);
         return boxes_of(yeni) + boxes_of(mail);
     },
     {{"ogrenci_listesi",
       {{"ogrenci_Adi", "veli_mail"},
        {"Ali", "ali.yeni@ornek.com"},
        {"Can", "can@ornek.com"},
        {"Ece", "ece@ornek.com"}}},
      {"kitaplar_listesi", {{"kitaplar"}, {"K1"}, {"K2"}, {"K3"}}},
      {"veriler",
       {{"kitaplar", "okuyanlar", "tarih"},
        {"K1", "Ali", "01.03.2026"},
        {"K2", "Can", "02.03.2026"},
        {"K1", "Ali", "10.03.2026"},
        {"K3", "Ece", "14.03.2026"},
        {"K2", "Ali", "14.03.2026"}}}}},
    {"son_kaydi_sil",
     [] {
         FakeWindow w;
         // The single yes to the command's question. The expected rows then lack the last record,
         // K1 read by Ali on 10.03.2026.
         w.answers = {true};
         entry::son_kaydi_sil(w);
         return boxes_of(w);
     },
     {{"veriler",
       {{"kitaplar", "okuyanlar", "tarih"},
        {"K1", "Ali", "01.03.2026"},
        {"K2", "Can", "02.03.2026"}}}}},
    {"analiz",
     [] {
         // Ali has two records and Can one, hence the totals 2 and 1. With the clock at 15 March
         // 2026 all three March records are recent, so the two-month sheet shows the same numbers.
         // Empty text is returned instead of the boxes because the fonts are set to fail here, and
         // the caller's search for "Hata" is not meant for that.
         reports::analiz_ve_besleme_motoru("1234");
         FakeWindow w;
         reports::pdf::ReportFonts no_fonts;
         no_fonts.failure = "yazı tipi yok";  // the sheet is written before the page
         reports::genel_analiz_raporu_olustur(w, no_fonts);
         return std::string();
     },
     {{"ogrenci_toplam", {{"ogrenci_Adi", "toplam"}, {"Ali", "2"}, {"Can", "1"}}},
      {"ogrenci_denetim", {{"Öğrenci Adı", "Son 2 Ay Fark"}, {"Ali", "2"}, {"Can", "1"}}}}},
};

// Turns cells into text and drops blanks at the end, so a padded row {K1, Ali, ""} equals the
// expected {K1, Ali}. A blank between filled cells stays, as it holds a column's place.
std::vector<std::string> text_row(const std::vector<store::Cell>& cells) {
    std::vector<std::string> out;
    for (const store::Cell& c : cells) out.push_back(store::text_form(c));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

class WorkbookMatrix : public test_support::WorkDirTest {};

// Runs four sources times three commands, twelve cases. Our own reader and the package check look
// at each case straight away, while the outside readers get all the files in one script run at the
// end.
TEST_F(WorkbookMatrix, EveryCommandOnEverySourceLeavesAWorkbookEveryReaderReads) {
    // Pins "now" one day after the date used by kaydet. It must hold until the last command has
    // run, since the analysis counts depend on it.
    orvelin::set_clock_for_testing([] { return orvelin::DateTime{2026, 3, 15, 10, 0, 0}; });
    const fs::path sources = dir() / "sources";
    fs::create_directory(sources);
    std::string cases = "[";
    for (const Source& source : kSources) {
        const fs::path book = sources / (std::string(source.name) + ".xlsx");
        const std::string trouble = source.write(book);
        // Stops the test here, as no command could be judged on a source that was not written.
        ASSERT_EQ(trouble, "") << source.name;
        for (const Command& command : kCommands) {
            const std::string label = std::string(source.name) + "-" + command.name;
            SCOPED_TRACE(label);
            // Each case works on its own copy, in a folder such as template-kaydet, so rows added
            // by one command never reach the next and the source stays unchanged.
            const fs::path folder = dir() / label;
            fs::create_directories(folder / store::ciktilar_dir);
            fs::copy_file(book, folder / store::file_path);
            // Commands take no path and find the workbook relative to the working directory, so
            // the test steps into the case's folder and back out. If a command throws, TearDown
            // still restores the original directory.
            fs::current_path(folder);
            const std::string boxes = command.run();
            fs::current_path(dir());
            EXPECT_EQ(boxes.find("Hata"), std::string::npos) << boxes;

            const fs::path written = folder / store::file_path;
            EXPECT_EQ(python({script("check_package.py"), written.string()}).output, "OK\n");
            for (const auto& [sheet, rows] : command.expected) {
                const store::SheetTable table = store::read_sheet_table(written, sheet);
                // The reader returns the header apart from the records, so it is put back as row 0
                // to match the layout of the expected rows.
                Rows got = {std::vector<std::string>(table.columns)};
                for (const auto& record : table.records) got.push_back(text_row(record));
                EXPECT_EQ(got, rows) << sheet;
            }
            std::string formulas;
            // Wrapped in std::string so that the characters are compared and not two pointers. The
            // fragment begins with a comma because it is spliced in after the "sheets" member.
            if (source.name == std::string("excel"))  // a shared formula outlives the edit
                formulas = R"(, "formulas": {"ogrenci_veri!D3": "=A3*2"})";
            // `cases` starts as "[", one character long, so a size above 1 means an earlier case
            // is present and a comma is needed.
            cases += (cases.size() > 1 ? "," : "") + std::string("{\"file\": ") +
                     json_text(written.string()) +
                     ", \"sheets\": " + json_sheets(command.expected) + formulas + "}";
        }
    }
    cases += "]";
    orvelin::set_clock_for_testing({});
    // Earlier mismatches are EXPECT failures that do not end the test, so this check still covers
    // the files of failed cases. Output other than exactly OK and a newline fails and is printed.
    const ProgramRun check = python({script("check_written_book.py"), cases});
    EXPECT_EQ(check.output, "OK\n");
}

}  // namespace
}  // namespace orvelin
