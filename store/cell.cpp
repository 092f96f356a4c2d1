/*
 * Turns a cell of any kind into text through one visitor, and compares cells with text without
 * such a conversion, so a missing cell shows as "nan" but does not equal it.
 */
#include "store/cell.h"

#include <charconv>
#include <cmath>

namespace orvelin::store {
namespace {

std::string number_text(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    if (d == 0) return "0";  // also -0
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char buf[64];
    // Shortest text that reads back as the same double: 1984 for 1984.0, 0.1 for 0.1.
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

}  // namespace

std::string text_form(const Cell& c) {
    struct Visitor {
        std::string operator()(Missing) const { return "nan"; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const { return number_text(d); }
        std::string operator()(const DateTime& t) const {
            return format_date_time(t, "%Y-%m-%d %H:%M:%S");
        }
    };
    return std::visit(Visitor{}, c);
}

bool text_equals(const Cell& c, std::string_view text) {
    const auto* s = std::get_if<std::string>(&c);
    return s != nullptr && *s == text;
}

}  // namespace orvelin::store
