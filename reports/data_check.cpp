#include "reports/data_check.h"

#include <deque>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "common/name_fold.h"
#include "store/paths.h"
#include "store/statistics.h"
#include "store/workbook.h"

namespace orvelin::reports {
namespace {

// A name as the reports see it; an empty cell has none. Text cells are viewed in place (the
// tables outlive the check); other cells get their text form kept in `kept`.
std::string_view name_of(const store::Cell& c, std::deque<std::string>& kept) {
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    if (store::is_missing(c)) return {};
    return kept.emplace_back(store::text_form(c));
}

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Distinct names in first-seen order with the number of times each was seen. The names are
// views into the tables (or `kept`), so counting 100,000 records copies no text.
class NameCount {
  public:
    void add(std::string_view name) {
        auto [at, inserted] = index_.try_emplace(name, order_.size());
        if (inserted) order_.push_back({name, 0});
        ++order_[at->second].second;
    }
    bool contains(std::string_view name) const { return index_.contains(name); }
    const std::vector<std::pair<std::string_view, int>>& in_order() const { return order_; }

  private:
    std::unordered_map<std::string_view, std::size_t> index_;
    std::vector<std::pair<std::string_view, int>> order_;
};

// Names written in more than one way that fold to one name, each group as one line.
void near_identical(const std::vector<std::pair<std::string_view, int>>& names, const char* what,
                    std::vector<std::string>& out) {
    std::unordered_map<std::string, std::size_t> group_of;
    std::vector<std::vector<std::string_view>> groups;
    for (const auto& [name, count] : names) {
        if (name.empty()) continue;
        auto [at, inserted] = group_of.try_emplace(fold_name(name), groups.size());
        if (inserted) groups.emplace_back();
        groups[at->second].push_back(name);
    }
    for (const auto& group : groups) {
        if (group.size() < 2) continue;
        std::string line = std::string("Benzer ") + what + ": ";
        for (std::size_t i = 0; i < group.size(); ++i) line += (i ? ", " : "") + quoted(group[i]);
        out.push_back(line);
    }
}

std::string record_text(const store::SheetTable& veriler, std::size_t i,
                        std::deque<std::string>& kept) {
    std::string text;
    for (std::size_t column = 0; column < 3; ++column) {
        if (column) text += ", ";
        text += quoted(name_of(veriler.cell(i, column), kept));
    }
    return text;
}

}  // namespace

std::vector<std::string> data_check_findings(const store::SheetTable& ogrenciler,
                                             const store::SheetTable& veriler,
                                             const store::SheetTable& kitaplar) {
    std::deque<std::string> kept;
    NameCount listed;
    for (std::size_t i = 0; i < ogrenciler.size(); ++i) {
        const std::string_view name = name_of(ogrenciler.cell(i, 0), kept);
        if (!name.empty()) listed.add(name);
    }

    // One pass over the records: students and books counted, unreadable dates named.
    NameCount readers, books;
    std::vector<std::string> bad_dates;
    std::size_t unnamed = 0;
    for (std::size_t i = 0; i < veriler.size(); ++i) {
        const store::Cell& kitap = veriler.cell(i, 0);
        const store::Cell& ogrenci = veriler.cell(i, 1);
        const store::Cell& tarih = veriler.cell(i, 2);
        if (store::is_missing(kitap) && store::is_missing(ogrenci) && store::is_missing(tarih))
            continue;  // a blank row holds no record
        const std::string_view reader = name_of(ogrenci, kept);
        if (reader.empty()) {
            ++unnamed;
        } else {
            readers.add(reader);
        }
        books.add(name_of(kitap, kept));
        if (!store::parse_record_date(tarih)) {
            bad_dates.push_back("Tarihi okunamayan kayıt (satır " + std::to_string(i + 2) +
                                "): " + record_text(veriler, i, kept));
        }
    }

    std::vector<std::string> out;
    auto students = listed.in_order();
    for (const auto& entry : readers.in_order()) {
        if (!listed.contains(entry.first)) students.push_back(entry);
    }
    near_identical(students, "öğrenci adları", out);

    NameCount titles;
    for (std::size_t i = 0; i < kitaplar.size(); ++i)
        titles.add(name_of(kitaplar.cell(i, 0), kept));
    for (const auto& [title, count] : books.in_order()) titles.add(title);
    near_identical(titles.in_order(), "kitap adları", out);

    for (const auto& [reader, count] : readers.in_order()) {
        if (listed.contains(reader)) continue;
        out.push_back("Öğrenci listesinde olmayan " + quoted(reader) + " adına " +
                      std::to_string(count) + " kayıt");
    }
    if (unnamed > 0) out.push_back("Öğrenci adı boş " + std::to_string(unnamed) + " kayıt");
    out.insert(out.end(), bad_dates.begin(), bad_dates.end());

    for (const auto& [name, count] : listed.in_order()) {
        if (!readers.contains(name)) out.push_back("Hiç kaydı olmayan öğrenci: " + quoted(name));
    }
    // The mailing sends only to an address holding "@"; the first row of a name is its mail.
    NameCount mail_checked;
    for (std::size_t i = 0; i < ogrenciler.size(); ++i) {
        const std::string_view name = name_of(ogrenciler.cell(i, 0), kept);
        if (name.empty() || mail_checked.contains(name)) continue;
        mail_checked.add(name);
        if (store::text_form(ogrenciler.cell(i, 1)).find('@') == std::string::npos)
            out.push_back("Veli maili olmayan öğrenci: " + quoted(name));
    }
    return out;
}

std::string data_check_text(const std::vector<std::string>& findings, std::size_t shown) {
    std::string text = "Raporlar yazılmadan önce verilerde şunlar bulundu:\n";
    for (std::size_t i = 0; i < findings.size() && i < shown; ++i) text += "\n• " + findings[i];
    if (findings.size() > shown)
        text += "\nve " + std::to_string(findings.size() - shown) + " tane daha";
    text += "\n\nDevam edilirse raporlar bu verilerle yazılır.";
    return text;
}

bool data_check_allows_run(Window& w) {
    RunTables tables;
    return data_check_allows_run(w, tables);
}

bool data_check_allows_run(Window& w, RunTables& tables) {
    std::vector<std::string> findings;
    try {
        findings = data_check_findings(tables.ogrenci_listesi(), tables.veriler(),
                                       tables.kitaplar_listesi());
    } catch (const std::exception&) {
        return true;  // each report step reads the workbook itself and says what is wrong
    }
    if (findings.empty()) return true;
    // Return on a box that lists problems does not wave them through: it presses "Vazgeç".
    return w.ask_choice("Veri Kontrolü", data_check_text(findings), {"Devam", "Vazgeç"}, 1) == 0;
}

}  // namespace orvelin::reports
