#pragma once
// The zip container of a workbook: every entry read and checked (count, declared sizes, real
// bytes, CRC), parts kept in memory, untouched entries copied back without recompressing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/xlsx/read_limits.h"

struct zip;

namespace orvelin::store::xlsx {

struct ZipLimits {
    std::uint64_t max_entries = 10000;
    std::uint64_t max_entry_size = max_unpacked_bytes;  // one part, uncompressed
    std::uint64_t max_total_size = max_unpacked_bytes;  // all parts, uncompressed
};

class Inflater;  // a deflate decompressor, made once per package open or reader

class ZipPackage {
  public:
    // Reads and checks every entry; throws StoreError naming `path` on any damage.
    static ZipPackage open(const std::filesystem::path& path, const ZipLimits& limits = {});

    ZipPackage(ZipPackage&&) noexcept;
    ZipPackage& operator=(ZipPackage&&) noexcept;
    ~ZipPackage();

    // The entry of that name (exact, else ignoring case), if present and not removed.
    std::optional<std::string> find_name(const std::string& name) const;
    bool contains(const std::string& name) const { return find_name(name).has_value(); }
    // Data of a part (throws StoreError when absent).
    const std::string& data(const std::string& name) const;
    // Moves the data out; the entry is written back from the source unless replaced later.
    std::string take(const std::string& name);

    // Names of the entries present (not removed), in archive order.
    std::vector<std::string> names() const;

    void put(const std::string& name, std::string data);  // replaces or adds
    void remove(const std::string& name);
    bool changed() const { return changed_; }

    // The whole archive as bytes: `updates` (and entries put earlier) deflated at level 1 in
    // place of the originals, new names added at the end, the rest copied with their original
    // compressed data.
    std::string archive_bytes(const std::map<std::string, std::string>& updates = {}) const;

    const std::filesystem::path& path() const { return path_; }

  private:
    struct Entry {
        std::string name;
        std::int64_t source_index = -1;  // -1: not in the source archive
        std::string data;
        bool has_data = false;
        bool replaced = false;
        bool removed = false;
    };
    ZipPackage() = default;
    Entry* entry(const std::string& name);
    const Entry* entry(const std::string& name) const;

    std::filesystem::path path_;
    zip* source_ = nullptr;
    std::vector<Entry> entries_;
    bool changed_ = false;
};

// Reads single entries of an archive on demand, checked like ZipPackage::open.
class ZipReader {
  public:
    explicit ZipReader(const std::filesystem::path& path, const ZipLimits& limits = {});
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();
    // The entry's data; nullopt when there is no such entry.
    std::optional<std::string> read(const std::string& name);

  private:
    std::filesystem::path path_;
    ZipLimits limits_;
    zip* archive_ = nullptr;
    std::unique_ptr<Inflater> inflater_;
    std::uint64_t total_ = 0;
};

// Builds a fresh archive from (name, data) pairs, deflated; used for the template.
std::string make_archive(const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace orvelin::store::xlsx
