#pragma once
// The wire encodings of a MIME message: base64 bodies, header lines (RFC 2047 encoded words,
// folding) and the RFC 2231 file name parameter. The interface is plain C++; base64 comes
// from Qt Core.

#include <string>
#include <string_view>
#include <vector>

namespace orvelin::mail {

inline constexpr std::size_t max_line = 78;  // folded header lines stay within this

// `bytes` in base64, in lines of 76 characters joined by CR LF (no CR LF after the last).
std::string base64_lines(std::string_view bytes);
// The same, added at the end of `out`; base64_lines_size(n) is its length for n bytes.
void append_base64_lines(std::string& out, std::string_view bytes);
std::size_t base64_lines_size(std::size_t size);

// True when every byte is printable ASCII (space to tilde).
bool is_printable_ascii(std::string_view text);

// `text` as RFC 2047 encoded words in UTF-8, whichever of B and Q gives the shorter result.
// The first word is at most first_cap characters long, the others at most 75; no word splits
// a UTF-8 character.
std::vector<std::string> encoded_words(std::string_view text, std::size_t first_cap);

// "Name: value" CR LF, folded at max_line before the atoms, which are separated by one space.
std::string folded_header(std::string_view name, const std::vector<std::string>& atoms);

// An unstructured header (Subject): as it is when it is printable ASCII, cannot be read as an
// encoded word and folds within max_line; else as encoded words. Folded, CR LF at the end.
std::string text_header(std::string_view name, std::string_view value);

// An address header (From, To): as it is when printable ASCII; else the display names go as
// encoded words while the addresses stay readable. Folded, CR LF at the end.
std::string address_header(std::string_view name, std::string_view value);

// The parameter filename=...: a quoted string when the name is printable ASCII (and
// holds no "=?"), else the
// RFC 2231 form filename*=utf-8''%XX..; split into numbered sections when it would not fit on
// one folded line. Each element is one "attr=value" section.
std::vector<std::string> filename_parameter(std::string_view file_name);

}  // namespace orvelin::mail
