#include "reports/pdf/pdf_file.h"

#include <cstdint>
#include <cstring>

#include "reports/pdf/pdf_error.h"

namespace orvelin::reports::pdf {
namespace {

// The file identifier: 128 bits drawn from the file's own bytes (two 64-bit multiply-xor
// hashes over eight bytes at a time), so that the same document always gets the same identifier
// and a changed one a new identifier. It names the file; it is not a security measure.
std::string file_identifier(std::string_view bytes) {
    std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL;
    auto mix = [&](std::uint64_t w) {
        a = (a ^ w) * 0x100000001b3ULL;
        a ^= a >> 32;
        b = (b ^ (w << 35 | w >> 29)) * 0x9E3779B97F4A7C15ULL;
        b ^= b >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        mix(w);
    }
    for (; i < bytes.size(); ++i) mix(static_cast<unsigned char>(bytes[i]));
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint64_t v : {a, b}) {
        for (int shift = 60; shift >= 0; shift -= 4) hex += digits[(v >> shift) & 0xF];
    }
    return hex;
}

}  // namespace

PdfFile::PdfFile() {
    out_.reserve(32 * 1024);
    // The second line's bytes above 127 tell transfer programs that the file is binary.
    out_ += "%PDF-1.5\n%\xB5\xED\xAE\xFB\n";
}

int PdfFile::reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::begin_object(int n) {
    offsets_.at(static_cast<std::size_t>(n)) = out_.size();
    out_ += std::to_string(n);
    out_ += " 0 obj\n";
}

void PdfFile::end_object() { out_ += "\nendobj\n"; }

void PdfFile::stream(int n, std::string_view dictionary, std::string_view data) {
    begin_object(n);
    out_ += "<< /Length ";
    out_ += std::to_string(data.size());
    if (!dictionary.empty()) {
        out_ += ' ';
        out_ += dictionary;
    }
    out_ += " >>\nstream\n";
    out_ += data;
    out_ += "\nendstream";
    end_object();
}

std::string PdfFile::finish(int root, int info) {
    const std::size_t xref = out_.size();
    const std::string id = file_identifier(out_);
    out_ += "xref\n0 ";
    out_ += std::to_string(offsets_.size());
    out_ += "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0) throw PdfError("PDF nesnesi yazılmadı: " + std::to_string(i));
        char entry[] = "0000000000 00000 n \n";  // ten digits of the offset, then the rest
        for (std::size_t at = 10, v = offsets_[i]; at-- > 0 && v > 0; v /= 10) {
            entry[at] = static_cast<char>('0' + v % 10);
        }
        out_.append(entry, sizeof entry - 1);
    }
    out_ += "trailer\n<< /Size ";
    out_ += std::to_string(offsets_.size());
    out_ += " /Root ";
    out_ += std::to_string(root);
    out_ += " 0 R /Info ";
    out_ += std::to_string(info);
    out_ += " 0 R /ID [<" + id + "> <" + id + ">] >>\nstartxref\n";
    out_ += std::to_string(xref);
    out_ += "\n%%EOF\n";
    return std::move(out_);
}

}  // namespace orvelin::reports::pdf
