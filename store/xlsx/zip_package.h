#pragma once
// The zip container of a workbook: entries read and checked on demand, parts kept in memory,
// untouched entries copied back without recompressing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/xlsx/part_bytes.h"
#include "store/xlsx/read_limits.h"

struct zip;

namespace orvelin::store::xlsx {

struct ZipLimits {
    std::uint64_t max_entries = 10000;
    std::uint64_t max_entry_size = max_unpacked_bytes;  // one part, uncompressed
    std::uint64_t max_total_size = max_unpacked_bytes;  // all parts, uncompressed
};

class Inflater;  // a deflate decompressor and its input buffer, made once per package

// The one way the store opens a workbook file, for a table read and for an edit alike. Opening
// checks the central directory only; each entry is inflated and checked (declared size, real
// bytes, CRC, the limits) the first time it is asked for, so a read inflates only the parts it
// needs. Untouched entries are copied back without recompressing.
class ZipPackage {
  public:
    // Throws StoreError naming `path` when the file is no zip or has too many entries.
    static ZipPackage open(const std::filesystem::path& path, const ZipLimits& limits = {});

    ZipPackage(ZipPackage&&) noexcept;
    ZipPackage& operator=(ZipPackage&&) noexcept;
    ~ZipPackage();

    // Inflates and checks every entry now; an edit does this before it changes anything.
    void read_all();

    // The entry of that name (exact, else ignoring case), if present and not removed.
    std::optional<std::string> find_name(const std::string& name) const;
    bool contains(const std::string& name) const { return find_name(name).has_value(); }
    // Data of the entry of that name (exact, else ignoring case), nullptr when absent.
    const PartBytes* find(const std::string& name) const;
    // Data of a part (throws StoreError when absent).
    const PartBytes& data(const std::string& name) const;
    // Moves the data out; the entry is written back from the source unless replaced later. The
    // bytes have room to grow in place (PartBytes::room_for).
    PartBytes take(const std::string& name);

    // Names of the entries present (not removed), in archive order.
    std::vector<std::string> names() const;

    void put(const std::string& name, PartBytes data);  // replaces or adds
    void remove(const std::string& name);
    bool changed() const { return changed_; }

    // The whole archive as bytes: `updates` (and entries put earlier) deflated in place of the
    // originals, new names added at the end, the rest copied with their original compressed
    // data.
    std::string archive_bytes(const std::map<std::string, std::string_view>& updates = {}) const;

    const std::filesystem::path& path() const { return path_; }

  private:
    enum class State { unread, loaded, taken };
    struct Entry {
        std::string name;
        std::int64_t source_index = -1;  // -1: not in the source archive
        PartBytes data;
        State state = State::unread;
        bool replaced = false;
        bool removed = false;
    };
    ZipPackage();
    // Reading is no change of the package, so the entries behind it are a mutable cache.
    Entry* entry(const std::string& name) const;
    // The entry's data, inflated on first use.
    const PartBytes& loaded(Entry& e) const;

    std::filesystem::path path_;
    ZipLimits limits_;
    zip* source_ = nullptr;
    mutable std::vector<Entry> entries_;
    mutable std::unique_ptr<Inflater> inflater_;
    mutable std::uint64_t inflated_ = 0;  // bytes inflated so far, within limits_.max_total_size
    bool changed_ = false;
};

// Builds a fresh archive from (name, data) pairs, deflated; used for the template.
std::string make_archive(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace orvelin::store::xlsx
