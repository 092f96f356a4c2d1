// The data check before the analysis run: what it names, in one table of cases, and how its
// box text is cut.

#include "reports/data_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelin::reports {
namespace {

using Rows = std::vector<std::vector<store::Cell>>;

// Takes the rows by value and moves them in, so the shared clean rows stay as they are for the
// next case.
store::SheetTable table(const char* sheet, std::vector<std::string> columns, Rows rows) {
    store::SheetTable t;
    t.sheet_name = sheet;
    t.columns = std::move(columns);
    t.records = std::move(rows);
    return t;
}

store::Cell t(const char* text) { return std::string(text); }
// An empty cell, as opposed to one holding an empty text.
const store::Cell none{};

// A clean class: every listed student has a record and a mail, every date reads.
const Rows clean_students = {{t("Ayşe Kaya"), t("ayse@example.com")},
                             {t("Can Öz"), t("can@example.com")}};
// The second date has no leading zeros and must still read. These two records are sheet rows 2 and
// 3 below the header, so the first row a case adds is row 4 in a finding.
const Rows clean_records = {{t("Momo"), t("Ayşe Kaya"), t("05.01.2026")},
                            {t("Küçük Prens"), t("Can Öz"), t("6.1.2026")}};
const Rows clean_books = {{t("Momo")}, {t("Küçük Prens")}};

// Each case starts from the clean class and changes one thing, so its expected list shows
// everything that change sets off. The lists are compared whole, in order: an extra finding fails
// as well as a missing one.
TEST(DataCheck, NamesWhatWouldMakeTheReportsWrong) {
    struct Case {
        const char* label;
        Rows students, records, books;
        std::vector<std::string> findings;
    };
    // Returns a copy with one row more; nested calls append from the innermost outwards, which
    // fixes the row numbers of the unreadable dates.
    auto with = [](Rows rows, std::vector<store::Cell> extra) {
        rows.push_back(std::move(extra));
        return rows;
    };
    // Two kinds of name matching meet here. Similar names are found across differences in case,
    // blanks and Unicode composition, while a record belongs to a listed student only under the
    // exact spelling. So 'AYŞE  KAYA' is reported twice, as a lookalike and as an unlisted reader,
    // and the second spelling of Ayşe in the list is also a student without records. An unlisted
    // reader's records are summed into one finding, but unreadable dates get one each, an empty
    // date being shown as ''.
    const Case cases[] = {
        {"a clean class", clean_students, clean_records, clean_books, {}},
        {"nothing at all", {}, {}, {}, {}},
        {"blank record rows count for nothing",
         clean_students,
         with(clean_records, {none, none, none}),
         clean_books,
         {}},
        {"a student name typed another way in the records",
         clean_students,
         with(clean_records, {t("Momo"), t("AYŞE  KAYA"), t("07.01.2026")}),
         clean_books,
         {"Benzer öğrenci adları: 'Ayşe Kaya', 'AYŞE  KAYA'",
          "Öğrenci listesinde olmayan 'AYŞE  KAYA' adına 1 kayıt"}},
        {"a student listed twice in two ways (NFD, trailing blank)",
         with(clean_students, {t("Ays\u0327e Kaya "), t("a2@example.com")}),
         clean_records,
         clean_books,
         {"Benzer öğrenci adları: 'Ayşe Kaya', 'Ays\u0327e Kaya '",
          "Hiç kaydı olmayan öğrenci: 'Ays\u0327e Kaya '"}},
        {"a book title typed two ways",
         clean_students,
         with(clean_records, {t("momo "), t("Can Öz"), t("07.01.2026")}),
         clean_books,
         {"Benzer kitap adları: 'Momo', 'momo '"}},
        {"records of a student who is not listed",
         clean_students,
         with(with(clean_records, {t("Momo"), t("Deniz"), t("07.01.2026")}),
              {t("Momo"), t("Deniz"), t("08.01.2026")}),
         clean_books,
         {"Öğrenci listesinde olmayan 'Deniz' adına 2 kayıt"}},
        {"a record without a student",
         clean_students,
         with(clean_records, {t("Momo"), none, t("07.01.2026")}),
         clean_books,
         {"Öğrenci adı boş 1 kayıt"}},
        {"dates that cannot be read",
         clean_students,
         with(with(with(clean_records, {t("Momo"), t("Can Öz"), t("31.02.2026")}),
                   {t("Momo"), t("Can Öz"), t("2026-01-07")}),
              {t("Momo"), t("Can Öz"), none}),
         clean_books,
         {"Tarihi okunamayan kayıt (satır 4): 'Momo', 'Can Öz', '31.02.2026'",
          "Tarihi okunamayan kayıt (satır 5): 'Momo', 'Can Öz', '2026-01-07'",
          "Tarihi okunamayan kayıt (satır 6): 'Momo', 'Can Öz', ''"}},
        {"a listed student without records",
         with(clean_students, {t("Deniz"), t("deniz@example.com")}),
         clean_records,
         clean_books,
         {"Hiç kaydı olmayan öğrenci: 'Deniz'"}},
        {"parents' mails the mailing cannot use",
         {{t("Ayşe Kaya"), none}, {t("Can Öz"), t("Maili buraya yazabilirsiniz")}},
         clean_records,
         clean_books,
         {"Veli maili olmayan öğrenci: 'Ayşe Kaya'", "Veli maili olmayan öğrenci: 'Can Öz'"}},
        {"only the first row of a twice-listed student gives the mail",
         with(clean_students, {t("Can Öz"), none}),
         clean_records,
         clean_books,
         {}},
        {"a list without a mail column",
         {{t("Ayşe Kaya")}},
         {{t("Momo"), t("Ayşe Kaya"), t("05.01.2026")}},
         clean_books,
         {"Veli maili olmayan öğrenci: 'Ayşe Kaya'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The student table keeps both headers even in the case whose rows have one cell, so the
        // check also meets rows shorter than the header.
        const auto findings =
            data_check_findings(table("ogrenci_listesi", {"ogrenci_Adi", "veli_mail"}, c.students),
                                table("veriler", {"kitaplar", "okuyanlar", "tarih"}, c.records),
                                table("kitaplar_listesi", {"kitaplar"}, c.books));
        EXPECT_EQ(findings, c.findings);
    }
}

TEST(DataCheck, TheBoxNamesFifteenThenCounts) {
    std::vector<std::string> findings;
    // Three more than the box names, so that both the cut and the count of the rest can be seen.
    for (int i = 1; i <= 18; ++i) findings.push_back("bulgu " + std::to_string(i));
    // Findings 1 to 15 are written out and 18 - 15 = 3 are left for the closing count.
    const std::string text = data_check_text(findings);
    // rfind from position 0 matches at the very start only, so nothing may stand before the
    // heading.
    EXPECT_EQ(text.rfind("Raporlar yazılmadan önce verilerde şunlar bulundu:\n\n• bulgu 1\n", 0),
              0u);
    // The count follows directly on the fifteenth bullet, with no blank line between.
    EXPECT_NE(text.find("• bulgu 15\nve 3 tane daha\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("bulgu 16"), std::string::npos);
    // A short list is checked as a whole text: no count line, and the sentence on continuing comes
    // after a blank line.
    EXPECT_EQ(data_check_text({"a"}),
              "Raporlar yazılmadan önce verilerde şunlar bulundu:\n\n• a\n\n"
              "Devam edilirse raporlar bu verilerle yazılır.");
}

}  // namespace
}  // namespace orvelin::reports
