/*
 * Works out the audit report's figures from the veriler table, without reading or writing a file.
 * Both public computations first narrow the table to the records with a readable date, then count
 * names or books in what is left. The improvers compare two calendar months; the summary covers
 * every dated record and sets their number against the parsed class target. The target travels as
 * text, so its length is not bound by a machine word.
 */
#include "reports/audit_figures.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/typed_text.h"

namespace orvelin::reports {
namespace {

constexpr std::size_t ilk_bes = 5;

// The indices of the records whose date cell gives a date, with that date.
struct DatedRecord {
    std::size_t index;
    store::DateTime date;
};

// Keeps row indices, not copies of records, so a caller can fetch another column of the same row
// later. Table order is kept.
std::vector<DatedRecord> dated_records(const store::SheetTable& veriler) {
    const std::size_t tarih = veriler.column_index("tarih");
    std::vector<DatedRecord> dated;
    dated.reserve(veriler.size());
    for (std::size_t i = 0; i < veriler.size(); ++i) {
        if (auto d = store::parse_record_date(veriler.cell(i, tarih))) dated.push_back({i, *d});
    }
    return dated;
}

std::vector<store::Cell> column_over(const store::SheetTable& veriler,
                                     const std::vector<DatedRecord>& dated, std::size_t column) {
    std::vector<store::Cell> cells;
    cells.reserve(dated.size());
    for (const DatedRecord& r : dated) cells.push_back(veriler.cell(r.index, column));
    return cells;
}

// A value missing from the tally counts as 0, so a student with no record last month gets this
// month's full count as the difference.
int count_of(const store::Tally& t, const store::Cell& value) {
    for (const store::TallyEntry& e : t) {
        if (e.value == value) return e.count;
    }
    return 0;
}

// Decimal digits (no leading zeros, not "0") minus a small non-negative number, for targets
// longer than a machine word; the result is positive because the digits outnumber it.
std::string subtract(std::string digits, long n) {
    // Holds both what is left of n and the carry from the previous digit. For example 1003 - 25:
    // 3-5 gives 8 and leaves 2+1=3, 0-3 gives 7 and leaves 1, 0-1 gives 9 and leaves 1, 1-1 gives
    // 0; "0978" is then stripped to "978".
    long borrow = n;
    for (std::size_t i = digits.size(); i-- > 0 && borrow > 0;) {
        long d = (digits[i] - '0') - borrow % 10;
        borrow /= 10;
        if (d < 0) {
            d += 10;
            ++borrow;
        }
        digits[i] = static_cast<char>('0' + d);
    }
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// The target minus the completed records, never below 0.
std::string remaining(const ClassTarget& target, long done) {
    // A target below zero is already met, whatever the number of records.
    if (target.negative) return std::string(1, '0');
    if (target.text.size() <= 18) {  // fits a long with room to spare
        return std::to_string(std::max(0L, std::stol(target.text) - done));
    }
    return subtract(target.text, done);
}

}  // namespace

store::Tally compute_improvers(const store::SheetTable& veriler, const store::DateTime& today) {
    const std::vector<DatedRecord> dated = dated_records(veriler);
    const std::size_t okuyanlar = veriler.column_index("okuyanlar");

    const int this_year = today.year, this_month = today.month;
    // January looks back over the year's end: for January 2025 the month before is December 2024.
    const int prev_year = this_month == 1 ? this_year - 1 : this_year;
    const int prev_month = this_month == 1 ? 12 : this_month - 1;
    std::vector<store::Cell> this_cells, prev_cells;
    for (const DatedRecord& r : dated) {
        if (r.date.year == this_year && r.date.month == this_month) {
            this_cells.push_back(veriler.cell(r.index, okuyanlar));
        } else if (r.date.year == prev_year && r.date.month == prev_month) {
            prev_cells.push_back(veriler.cell(r.index, okuyanlar));
        }
    }
    const store::Tally bu_ay = store::tally(this_cells);
    const store::Tally gecen_ay = store::tally(prev_cells);

    // Only a student read this month can have a difference of 1 or more.
    store::Tally fark;
    for (const store::TallyEntry& e : bu_ay) {
        // 5 records this month against 2 last month give 3; equal or falling counts are dropped
        // below.
        const int d = e.count - count_of(gecen_ay, e.value);
        if (d >= 1) fark.push_back({e.value, d});
    }
    // Equal differences keep this month's order.
    std::stable_sort(
        fark.begin(), fark.end(),
        [](const store::TallyEntry& a, const store::TallyEntry& b) { return a.count > b.count; });
    // Cut only after sorting, so the largest differences are the ones that stay.
    if (fark.size() > ilk_bes) fark.resize(ilk_bes);
    return fark;
}

// " +007 " gives "7", "-5" stays "-5" and is marked negative, while "12.5", "+" and an empty text
// give "100".
ClassTarget parse_class_target(const std::string& hedef_text) {
    const std::string typed = trim(hedef_text);
    std::string_view s = typed;
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const bool whole =
        !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) return {"100", false};

    const std::size_t first = s.find_first_not_of('0');
    const std::string digits = first == std::string_view::npos ? "0" : std::string(s.substr(first));
    ClassTarget t;
    // "-0" becomes plain "0", so the sign is never set on a zero.
    t.negative = negative && digits != "0";
    t.text = (t.negative ? "-" : "") + digits;
    return t;
}

AuditSummary compute_audit_summary(const store::SheetTable& veriler,
                                   const std::string& hedef_text) {
    const std::vector<DatedRecord> dated = dated_records(veriler);
    const std::size_t okuyanlar = veriler.column_index("okuyanlar");
    const std::size_t kitaplar = veriler.column_index("kitaplar");

    AuditSummary a;
    a.genel_hedef = parse_class_target(hedef_text);
    a.tamamlanan = static_cast<long>(dated.size());

    a.kalan = remaining(a.genel_hedef, a.tamamlanan);
    // The number sizes the chart's wedge, while the label prints the exact text; kalan must
    // therefore be filled first.
    std::from_chars(a.kalan.data(), a.kalan.data() + a.kalan.size(), a.kalan_degeri);

    a.en_az_okunanlar =
        store::smallest_n(store::tally(column_over(veriler, dated, kitaplar)), ilk_bes);

    const store::Tally toplamlar = store::tally(column_over(veriler, dated, okuyanlar));
    a.sinif_ort = store::class_average(toplamlar);
    // Without an average the list stays empty; the page relies on this, as it reads the average
    // whenever the list has names.
    if (a.sinif_ort) {
        store::Tally alti;
        for (const store::TallyEntry& e : toplamlar) {
            // Strictly below: with an average of 3.0 a count of 3 is left out and 2 is kept.
            if (e.count < *a.sinif_ort) alti.push_back(e);
        }
        a.ortalama_alti = store::last_n(alti, ilk_bes);
    }
    return a;
}

}  // namespace orvelin::reports
