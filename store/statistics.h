#pragma once
// The counting and ranking rules every report shares.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/cell.h"
#include "store/sheet_table.h"

namespace orvelin::store {

struct TallyEntry {
    Cell value;
    int count = 0;
};
using Tally = std::vector<TallyEntry>;

// Counts each distinct non-missing value; largest count first, ties in order of first
// appearance.
Tally tally(const std::vector<Cell>& values);
// The same over one column of `table`, given by 0-based position, without copying it; blank
// records are left out. Throws as column_index does when there is no such column.
Tally tally(const SheetTable& table, std::size_t position);
// The same entries ordered by value: texts by Unicode code point, numbers by value.
Tally tally_by_key(const std::vector<Cell>& values);

// 1 + the number of entries with a strictly larger count than `value`'s; 0 when `value` has
// no entry (compared by text equality).
int competition_rank(const Tally& t, const std::string& value);
// Position (from 1) of `count` among the tally's distinct counts, largest first.
int dense_rank(const Tally& t, int count);

Tally first_n(const Tally& t, std::size_t n);
Tally last_n(const Tally& t, std::size_t n);
// The n smallest counts, smallest first; equal counts keep tally order.
Tally smallest_n(const Tally& t, std::size_t n);

// Mean of the counts as one double division; nullopt for an empty tally.
std::optional<double> class_average(const Tally& t);

// Fixed point with one digit, correctly rounded from the double, ties to even; "nan" if empty.
std::string one_decimal(std::optional<double> value);
// The same rule with no fraction digits.
std::string whole_number(double value);

// d.m.yyyy text of a real date (day and month of one or two digits) at 00:00, or a date-time
// cell's own value; anything else gives nullopt. Never throws.
std::optional<DateTime> parse_record_date(const Cell& c);

}  // namespace orvelin::store
