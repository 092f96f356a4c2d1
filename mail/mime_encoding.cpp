#include "mail/mime_encoding.h"

#include <QByteArray>
#include <algorithm>

#include "common/utf8.h"
#include "mail/address_list.h"

namespace orvelin::mail {
namespace {

// Qt's encoder; its output has no line breaks, the callers fold it themselves.
std::string base64(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    return QByteArray::fromRawData(bytes.data(), size).toBase64().toStdString();
}

constexpr char hex_digits[] = "0123456789ABCDEF";

void append_hex(std::string& out, char prefix, unsigned char byte) {
    out += prefix;
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 15];
}

bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The characters of `text`: whole UTF-8 sequences, or single bytes where the text is not UTF-8.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = std::max<std::size_t>(1, utf8::decode(text, i, c));
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// Q encoding, with the narrow set of literal characters that is safe in every
// header position (RFC 2047, section 5 (3)).
std::string q_encoded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '_';
        } else if (is_alnum(b) || b == '!' || b == '*' || b == '+' || b == '-' || b == '/') {
            out += c;
        } else {
            append_hex(out, '=', b);
        }
    }
    return out;
}

constexpr std::string_view b_prefix = "=?utf-8?b?";
constexpr std::string_view q_prefix = "=?utf-8?q?";
constexpr std::size_t word_overhead = 12;  // prefix and "?="
constexpr std::size_t max_word = 75;

// Characters packed into words of at most `cap` characters. Header texts are short, so
// measuring a word by encoding it again costs nothing worth saving.
template <typename Encode>
std::vector<std::string> words_of(const std::vector<std::string_view>& chars, std::size_t first_cap,
                                  std::string_view prefix, Encode encode) {
    std::vector<std::string> words;
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) words.push_back(std::string(prefix) + encode(pending) + "?=");
        pending.clear();
    };
    for (const auto ch : chars) {
        const std::size_t cap = words.empty() ? first_cap : max_word;
        if (!pending.empty() && word_overhead + encode(pending + std::string(ch)).size() > cap)
            flush();
        pending += ch;
    }
    flush();
    return words;
}

std::size_t total_size(const std::vector<std::string>& words) {
    std::size_t n = 0;
    for (const auto& w : words) n += w.size() + 1;
    return n;
}

// The raw text split at single spaces; joined again with one space, the atoms give the text
// back exactly, so folding before any of them loses nothing.
std::vector<std::string> raw_atoms(std::string_view text) {
    std::vector<std::string> atoms;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            atoms.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return atoms;
}

// Text that a reader takes literally: printable ASCII that cannot be mistaken for an encoded
// word (readers decode those even inside quoted strings).
bool readable_as_is(std::string_view text) {
    return is_printable_ascii(text) && text.find("=?") == std::string_view::npos;
}

std::size_t first_cap_for(std::string_view name) {
    return std::min(max_word, max_line - name.size() - 2);
}

// A display name without its surrounding quotes and escapes.
std::string unquoted(std::string_view phrase) {
    if (phrase.size() < 2 || phrase.front() != '"' || phrase.back() != '"')
        return std::string(phrase);
    std::string out;
    for (std::size_t i = 1; i + 1 < phrase.size(); ++i) {
        if (phrase[i] == '\\' && i + 2 < phrase.size()) ++i;
        out += phrase[i];
    }
    return out;
}

// The longest line of a header, without its CR LF.
std::size_t longest_line(std::string_view header) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start < header.size();) {
        std::size_t end = header.find("\r\n", start);
        if (end == std::string_view::npos) end = header.size();
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

}  // namespace

std::size_t base64_lines_size(std::size_t size) {
    const std::size_t flat = (size + 2) / 3 * 4;
    return flat == 0 ? 0 : flat + (flat - 1) / 76 * 2;
}

void append_base64_lines(std::string& out, std::string_view bytes) {
    // Encoded once, then cut into lines of 76 characters straight into `out`: a card is tens of
    // kilobytes.
    const auto size = static_cast<qsizetype>(bytes.size());
    const QByteArray flat = QByteArray::fromRawData(bytes.data(), size).toBase64();
    const std::string_view text(flat.constData(), static_cast<std::size_t>(flat.size()));
    out.reserve(out.size() + base64_lines_size(bytes.size()));
    for (std::size_t i = 0; i < text.size(); i += 76) {
        if (i > 0) out += "\r\n";
        out.append(text.substr(i, 76));
    }
}

std::string base64_lines(std::string_view bytes) {
    std::string out;
    append_base64_lines(out, bytes);
    return out;
}

bool is_printable_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::vector<std::string> encoded_words(std::string_view text, std::size_t first_cap) {
    const auto chars = characters(text);
    auto b = words_of(chars, first_cap, b_prefix, base64);
    auto q = words_of(chars, first_cap, q_prefix, q_encoded);
    return total_size(q) < total_size(b) ? q : b;
}

std::string folded_header(std::string_view name, const std::vector<std::string>& atoms) {
    std::string out(name);
    out += ':';
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const std::string& atom = atoms[i];
        const bool fits = out.size() - line_start + 1 + atom.size() <= max_line;
        // A line never holds only blanks, so an empty atom never starts one.
        if (!fits && !atom.empty() && i > 0) {
            out += "\r\n";
            line_start = out.size();
        }
        out += ' ';
        out += atom;
    }
    out += "\r\n";
    return out;
}

std::string text_header(std::string_view name, std::string_view value) {
    if (readable_as_is(value)) {
        std::string header = folded_header(name, raw_atoms(value));
        if (longest_line(header) <= max_line) return header;
        // A word too long for one line cannot be folded as it is; encoded words can be split.
    }
    return folded_header(name, encoded_words(value, first_cap_for(name)));
}

std::string address_header(std::string_view name, std::string_view value) {
    if (is_printable_ascii(value)) return folded_header(name, raw_atoms(value));
    std::vector<std::string> atoms;
    for (const auto& entry : parse_address_list(value)) {
        if (!atoms.empty()) atoms.back() += ',';
        const std::size_t cap = atoms.empty() ? first_cap_for(name) : max_word;
        if (!entry.angle && is_printable_ascii(entry.address)) {
            atoms.push_back(entry.address);  // a bare address beside a named one stays readable
        } else if (entry.angle && is_printable_ascii(entry.address)) {
            if (is_printable_ascii(entry.phrase)) {
                if (!entry.phrase.empty())
                    for (auto& a : raw_atoms(entry.phrase)) atoms.push_back(std::move(a));
            } else {
                for (auto& w : encoded_words(unquoted(entry.phrase), cap))
                    atoms.push_back(std::move(w));
            }
            atoms.push_back("<" + entry.address + ">");
        } else {
            // An address with letters outside ASCII cannot travel readable; it still decodes.
            const std::string whole =
                entry.angle ? entry.phrase + " <" + entry.address + ">" : entry.address;
            for (auto& w : encoded_words(whole, cap)) atoms.push_back(std::move(w));
        }
    }
    return folded_header(name, atoms);
}

std::vector<std::string> filename_parameter(std::string_view file_name) {
    // Room for a section on a continuation line: " " + section + ";".
    constexpr std::size_t room = max_line - 2;
    if (readable_as_is(file_name)) {
        std::vector<std::string> pieces{""};
        for (const char c : file_name) {
            std::string ch = (c == '"' || c == '\\') ? std::string{'\\', c} : std::string{c};
            // "filename*NN=" and the quotes.
            if (pieces.back().size() + ch.size() + 16 > room) pieces.emplace_back();
            pieces.back() += ch;
        }
        if (pieces.size() == 1) return {"filename=\"" + pieces[0] + "\""};
        std::vector<std::string> sections;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            sections.push_back("filename*" + std::to_string(i) + "=\"" + pieces[i] + "\"");
        return sections;
    }
    std::vector<std::string> pieces{"utf-8''"};
    for (const auto ch : characters(file_name)) {
        std::string encoded;
        for (const char c : ch) {
            const auto b = static_cast<unsigned char>(c);
            if (is_alnum(b) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos)
                encoded += c;
            else
                append_hex(encoded, '%', b);
        }
        // "filename*NN*=".
        if (pieces.back().size() + encoded.size() + 14 > room) pieces.emplace_back();
        pieces.back() += encoded;
    }
    if (pieces.size() == 1) return {"filename*=" + pieces[0]};
    std::vector<std::string> sections;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        sections.push_back("filename*" + std::to_string(i) + "*=" + pieces[i]);
    return sections;
}

}  // namespace orvelin::mail
