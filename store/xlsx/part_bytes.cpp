#include "store/xlsx/part_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvelin::store::xlsx {

PartBytes::PartBytes(std::string_view text) {
    *this = for_overwrite(text.size());
    if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
}

PartBytes PartBytes::for_overwrite(std::size_t size, std::size_t room) {
    PartBytes bytes;
    bytes.capacity_ = size + room;
    // new char[] leaves the bytes as they are: no page is touched before it is written.
    if (bytes.capacity_ > 0) bytes.bytes_.reset(new char[bytes.capacity_]);
    bytes.size_ = size;
    return bytes;
}

void PartBytes::resize_for_overwrite(std::size_t size) {
    if (size > capacity_) {
        PartBytes bigger = for_overwrite(size, room_for(size));
        if (size_ > 0) std::memcpy(bigger.bytes_.get(), bytes_.get(), size_);
        *this = std::move(bigger);
    }
    size_ = size;
}

void PartBytes::append(std::string_view text) {
    const std::size_t old = size_;
    if (old + text.size() > capacity_) {
        PartBytes bigger = for_overwrite(old, std::max(old + text.size(), 2 * capacity_) - old);
        if (old > 0) std::memcpy(bigger.bytes_.get(), bytes_.get(), old);
        *this = std::move(bigger);
    }
    if (!text.empty()) std::memcpy(bytes_.get() + old, text.data(), text.size());
    size_ = old + text.size();
}

std::vector<std::size_t> rebuild_in_place(PartBytes& bytes, const std::vector<TextPiece>& pieces) {
    std::vector<std::size_t> at;
    at.reserve(pieces.size());
    std::size_t total = 0;
    for (const TextPiece& piece : pieces) {
        at.push_back(total);
        total += piece.size;
    }
    if (total > bytes.size()) bytes.resize_for_overwrite(total);  // kept bytes stay where they are
    char* const base = bytes.data();
    // A kept piece moving towards the start can only land on pieces before it, which have moved
    // already when the pieces go front to back; one moving towards the end can only land on
    // pieces after it, so those go back to front. New text fills the gaps last.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kept_at != TextPiece::not_kept && at[i] < pieces[i].kept_at &&
            pieces[i].size > 0)
            std::memmove(base + at[i], base + pieces[i].kept_at, pieces[i].size);
    for (std::size_t i = pieces.size(); i-- > 0;)
        if (pieces[i].kept_at != TextPiece::not_kept && at[i] > pieces[i].kept_at &&
            pieces[i].size > 0)
            std::memmove(base + at[i], base + pieces[i].kept_at, pieces[i].size);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kept_at == TextPiece::not_kept && pieces[i].size > 0)
            std::memcpy(base + at[i], pieces[i].fresh.data(), pieces[i].size);
    bytes.resize_for_overwrite(total);
    return at;
}

}  // namespace orvelin::store::xlsx
