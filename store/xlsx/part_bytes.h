#pragma once
// The bytes of one part of a package, in a buffer that is never zero-filled: an inflated part
// is written straight into it, and a sheet's edited text is rebuilt inside it. A buffer of a
// megabyte or more is new memory for the system to hand out page by page, so filling it twice,
// or copying it into another one, costs more than the work on it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvelin::store::xlsx {

class PartBytes {
  public:
    PartBytes() = default;
    // A copy of `text`.
    explicit PartBytes(std::string_view text);
    // `size` bytes of unspecified content, with room for `room` more before the buffer moves.
    static PartBytes for_overwrite(std::size_t size, std::size_t room = 0);
    // Room that the parts of a package get for a later edit in place: a sheet that grows by a
    // few rows keeps its buffer. Pages of the room that are never written cost no memory.
    static std::size_t room_for(std::size_t size) { return size / 16 + 4096; }

    PartBytes(PartBytes&&) noexcept = default;
    PartBytes& operator=(PartBytes&&) noexcept = default;

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {bytes_.get(), size_}; }
    operator std::string_view() const { return view(); }  // NOLINT: reads as text everywhere

    // Sets the size; bytes past the old size are unspecified. Moves the buffer (keeping the
    // bytes) only when `size` exceeds the capacity.
    void resize_for_overwrite(std::size_t size);
    // Adds `text` at the end; a full buffer grows to twice its capacity.
    void append(std::string_view text);

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

inline bool operator==(const PartBytes& a, std::string_view b) { return a.view() == b; }

// One piece of a text rebuilt in its own buffer: `size` bytes that the buffer holds at `kept_at`,
// or the bytes of `fresh`, which lie outside the buffer.
struct TextPiece {
    static constexpr std::size_t not_kept = SIZE_MAX;
    static TextPiece kept(std::size_t at, std::size_t size) { return {at, {}, size}; }
    static TextPiece from(std::string_view text) { return {not_kept, text, text.size()}; }
    std::size_t kept_at = not_kept;
    std::string_view fresh;
    std::size_t size = 0;
};

// Makes `bytes` hold the pieces one after another and returns where each one starts now. The
// kept pieces move inside the buffer (they must come in the order of `kept_at` and not overlap),
// so an edit near the end of a large text moves little or nothing; only a text that outgrows the
// buffer's room is copied, once, into a larger one.
std::vector<std::size_t> rebuild_in_place(PartBytes& bytes, const std::vector<TextPiece>& pieces);

}  // namespace orvelin::store::xlsx
