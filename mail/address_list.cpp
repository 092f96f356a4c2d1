/*
 * Splits a mail text into entries, checks single addresses and writes a list out again. One pass
 * over the text tracks quotes and angle brackets to find the separators that count, and each piece
 * is then cut into phrase and address. Splitting refuses nothing; the checks are separate and take
 * one address at a time.
 */
#include "mail/address_list.h"

namespace orvelin::mail {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

AddressEntry parse_entry(std::string_view entry) {
    AddressEntry result;
    // The last brackets count, so a "<" inside a quoted name stays in the phrase: in "A<B" <c> the
    // address is c.
    const auto open = entry.rfind('<');
    const auto close = entry.rfind('>');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        result.angle = true;
        result.phrase = trimmed(entry.substr(0, open));
        result.address = trimmed(entry.substr(open + 1, close - open - 1));
    } else {
        result.address = trimmed(entry);
    }
    return result;
}

}  // namespace

std::vector<AddressEntry> parse_address_list(std::string_view text) {
    std::vector<AddressEntry> entries;
    bool quoted = false;
    bool angle = false;
    std::size_t start = 0;
    const auto take = [&](std::size_t end) {
        const auto entry = trimmed(text.substr(start, end - start));
        if (!entry.empty()) entries.push_back(parse_entry(entry));
        start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && quoted) {
            ++i;  // an escaped character inside quotes
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '<') {
            angle = true;
        } else if (!quoted && c == '>') {
            angle = false;
        } else if (!quoted && !angle && (c == ',' || c == ';')) {
            take(i);
        }
    }
    // The last entry has no separator after it; a quote or bracket left open makes the rest of the
    // text one entry.
    take(text.size());
    return entries;
}

std::string address_character_problem(std::string_view address) {
    // Unsigned, since a signed char would make bytes from 0x80 up negative and report them as
    // blanks.
    for (const unsigned char c : address) {
        if (c >= 0x80) return "Türkçe ya da başka ASCII dışı harf var";
        if (c <= 0x20 || c == 0x7F) return "boşluk ya da denetim karakteri var";
        if (c == '<' || c == '>') return "ayraç (< ya da >) var";
    }
    return {};
}

std::string address_problem(std::string_view address) {
    // An empty address passes this check and is refused below for want of an "@".
    if (std::string problem = address_character_problem(address); !problem.empty()) return problem;
    const auto at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos)
        return "\"@\" işaretinin iki yanında birer ad olmalı";
    return {};
}

std::string comma_list(std::string_view text) {
    std::string out;
    // For example, "a; B <c>" becomes "a, B <c>".
    for (const auto& entry : parse_address_list(text)) {
        if (!out.empty()) out += ", ";
        out += entry.angle
                   ? (entry.phrase.empty() ? "" : entry.phrase + " ") + "<" + entry.address + ">"
                   : entry.address;
    }
    return out;
}

}  // namespace orvelin::mail
