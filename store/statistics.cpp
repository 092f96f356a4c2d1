/*
 * Turns cells into tallies, derives ranks, selections and averages from them, and holds the number
 * and date rules that go with these. Cells pass through a Counter, which gives entries in order of
 * first appearance; a stable sort then orders them by count or by value, so equal counts keep that
 * first order. The ranking functions compare counts only and do not need a sorted tally, whereas
 * first_n and last_n cut the tally exactly as it is ordered.
 */
#include "store/statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

namespace orvelin::store {
namespace {

// Counts values in order of first appearance. Texts are told apart by exact bytes, numbers by
// value (-0 and 0 are one value, every NaN is one value), date-times by value.
class Counter {
  public:
    Counter() { texts_.reserve(64); }

    // A missing cell matches none of the three kinds and is dropped, so a tally holds only
    // numbers, date-times and texts.
    void add(const Cell& v) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            auto [it, inserted] = texts_.try_emplace(*s, 0);
            bump(it->second, inserted, v);
        } else if (const auto* d = std::get_if<double>(&v)) {
            // NaN is unequal even to itself, so as a map key each one would open a new entry; a
            // single index stands for all of them.
            if (std::isnan(*d)) {
                bump(nan_index_, nan_index_ == SIZE_MAX, v);
            } else {
                auto [it, inserted] = numbers_.try_emplace(*d == 0 ? 0.0 : *d, 0);
                bump(it->second, inserted, v);
            }
        } else if (const auto* t = std::get_if<DateTime>(&v)) {
            auto [it, inserted] = date_times_.try_emplace(*t, 0);
            bump(it->second, inserted, v);
        }
    }

    // Moves the entries out while the maps still hold their old indexes, so nothing may be added
    // afterwards.
    Tally take() { return std::move(out_); }

  private:
    // The maps store positions in out_, not counts. For B, A, B the slots are B = 0 and A = 1, and
    // the third call raises entry 0 to 2. The entry keeps the first cell seen as its value.
    void bump(std::size_t& slot, bool inserted, const Cell& value) {
        if (inserted) {
            slot = out_.size();
            out_.push_back({value, 0});
        }
        ++out_[slot].count;
    }

    Tally out_;
    // The counted cells must stay alive and unchanged until counting ends, since the keys do not
    // own their text.
    std::unordered_map<std::string_view, std::size_t> texts_;  // views into the counted cells
    std::unordered_map<double, std::size_t> numbers_;
    std::map<DateTime, std::size_t> date_times_;
    std::size_t nan_index_ = SIZE_MAX;
};

Tally count_in_order_of_appearance(const std::vector<Cell>& values) {
    Counter counter;
    for (const Cell& v : values) counter.add(v);
    return counter.take();
}

void largest_first(Tally& t) {
    std::stable_sort(t.begin(), t.end(),
                     [](const TallyEntry& a, const TallyEntry& b) { return a.count > b.count; });
}

// Kind order of a column that mixes kinds: numbers, then date-times, then texts.
int kind_rank(const Cell& c) {
    if (std::holds_alternative<double>(c)) return 0;
    if (std::holds_alternative<DateTime>(c)) return 1;
    return 2;
}

bool key_less(const Cell& a, const Cell& b) {
    const int ka = kind_rank(a), kb = kind_rank(b);
    if (ka != kb) return ka < kb;
    if (ka == 0) {
        const double x = std::get<double>(a), y = std::get<double>(b);
        // A number sorts before NaN and two NaNs are equivalent, which keeps the strict ordering
        // that sorting requires; a plain < would not.
        if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);  // NaN last
        return x < y;
    }
    if (ka == 1) return std::get<DateTime>(a) < std::get<DateTime>(b);
    // std::string compares bytes as unsigned char, and UTF-8 byte order is code-point order;
    // a text sorts before any longer text that begins with it.
    return std::get<std::string>(a) < std::get<std::string>(b);
}

std::string without_negative_zero(std::string s) {
    // A value that rounds to zero shows as zero, not as "-0.0".
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) {
        // With one digit -0.04 is written as "-0.0" and becomes "0.0"; "-0.5" keeps its sign
        // because of the 5.
        s.erase(0, 1);
    }
    return s;
}

std::string fixed(double value, int digits) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // to_chars rounds the exact binary value correctly, exact ties to even, and always writes
    // a decimal point: printf would follow the desktop's locale ("4,5" on a Turkish one).
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    return without_negative_zero(std::string(buf, r.ptr));
}

bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Expects digits only and does not check for overflow; parse_record_date passes at most four.
int to_int(std::string_view s) {
    int v = 0;
    for (char ch : s) v = v * 10 + (ch - '0');
    return v;
}

}  // namespace

Tally tally(const std::vector<Cell>& values) {
    Tally out = count_in_order_of_appearance(values);
    largest_first(out);
    return out;
}

Tally tally(const SheetTable& table, std::size_t position) {
    // Resolved before the loop, so a wrong position throws even when the table has no records.
    const std::size_t column = table.column_index(position);
    Counter counter;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table.is_blank(i)) counter.add(table.cell(i, column));
    Tally out = counter.take();
    largest_first(out);
    return out;
}

Tally tally_by_key(const std::vector<Cell>& values) {
    Tally out = count_in_order_of_appearance(values);
    std::stable_sort(out.begin(), out.end(), [](const TallyEntry& a, const TallyEntry& b) {
        return key_less(a.value, b.value);
    });
    return out;
}

// Equal counts share a rank and leave a gap after it: counts 5, 3, 3, 1 rank 1, 2, 2, 4.
int competition_rank(const Tally& t, const std::string& value) {
    const auto it = std::find_if(
        t.begin(), t.end(), [&value](const TallyEntry& e) { return text_equals(e.value, value); });
    if (it == t.end()) return 0;
    const int count = it->count;
    return 1 + static_cast<int>(std::count_if(
                   t.begin(), t.end(), [count](const TallyEntry& e) { return e.count > count; }));
}

int dense_rank(const Tally& t, int count) {
    std::vector<int> larger;
    for (const auto& e : t) {
        if (e.count > count) larger.push_back(e.count);
    }
    // unique only removes neighbours, so the counts are sorted first. For counts 5, 3, 3, 1 and
    // count 1, the larger ones reduce to 3, 5 and the result is 3.
    std::sort(larger.begin(), larger.end());
    return 1 + static_cast<int>(std::unique(larger.begin(), larger.end()) - larger.begin());
}

Tally first_n(const Tally& t, std::size_t n) {
    return Tally(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(n, t.size())));
}

// Keeps the tally's order, so after largest-first sorting the smallest count stands last;
// smallest_n puts it first.
Tally last_n(const Tally& t, std::size_t n) {
    return Tally(t.end() - static_cast<std::ptrdiff_t>(std::min(n, t.size())), t.end());
}

Tally smallest_n(const Tally& t, std::size_t n) {
    Tally out = t;
    std::stable_sort(out.begin(), out.end(),
                     [](const TallyEntry& a, const TallyEntry& b) { return a.count < b.count; });
    out.resize(std::min(n, out.size()));
    return out;
}

std::optional<double> class_average(const Tally& t) {
    if (t.empty()) return std::nullopt;
    // A wide sum keeps many int counts from overflowing before the division.
    long long sum = 0;
    for (const auto& e : t) sum += e.count;
    return static_cast<double>(sum) / static_cast<double>(t.size());
}

std::string one_decimal(std::optional<double> value) {
    return value ? fixed(*value, 1) : std::string("nan");
}

// Ties go to the even digit: 2.5 gives "2" and 3.5 gives "4".
std::string whole_number(double value) { return fixed(value, 0); }

std::optional<DateTime> parse_record_date(const Cell& c) {
    if (const auto* t = std::get_if<DateTime>(&c)) return *t;
    const auto* s = std::get_if<std::string>(&c);
    if (s == nullptr) return std::nullopt;
    const std::string_view text(*s);
    const auto p1 = text.find('.');
    if (p1 == std::string_view::npos) return std::nullopt;
    const auto p2 = text.find('.', p1 + 1);
    if (p2 == std::string_view::npos) return std::nullopt;
    const auto day = text.substr(0, p1);
    const auto month = text.substr(p1 + 1, p2 - p1 - 1);
    // Everything after the second dot counts as the year, so a third dot or a trailing space fails
    // the digit check. "5.9.2025" splits into 5, 9 and 2025.
    const auto year = text.substr(p2 + 1);
    if (!all_digits(day) || day.size() > 2 || !all_digits(month) || month.size() > 2 ||
        !all_digits(year) || year.size() != 4) {
        return std::nullopt;
    }
    DateTime d{to_int(year), to_int(month), to_int(day), 0, 0, 0};
    // Four digits still allow "0000", which is refused here along with days such as 31.02.
    if (d.year < 1 || !is_valid_date(d.year, d.month, d.day)) return std::nullopt;
    return d;
}

}  // namespace orvelin::store
