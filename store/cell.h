#pragma once
// One cell value as read from a sheet: text, number, date-time, or missing (an empty cell).

#include <string>
#include <string_view>
#include <variant>

#include "store/date_time.h"

namespace orvelin::store {

struct Missing {
    friend bool operator==(Missing, Missing) = default;
};

using Cell = std::variant<Missing, std::string, double, DateTime>;

inline bool is_missing(const Cell& c) { return std::holds_alternative<Missing>(c); }
inline bool is_text(const Cell& c) { return std::holds_alternative<std::string>(c); }

// The text form: text exactly as stored; "nan" for missing; a number in its shortest form
// ("1984" for a whole number); a date-time as "%Y-%m-%d %H:%M:%S".
std::string text_form(const Cell& c);

// Exact text equality: only a text cell with the same characters equals `text`.
// Missing equals no text, not even "nan"; a number equals no text.
bool text_equals(const Cell& c, std::string_view text);

}  // namespace orvelin::store
