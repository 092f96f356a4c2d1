#pragma once
// Whole-file writes that never leave half a file: a temporary file beside the target, flushed
// to disk, then renamed over it.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace orvelin::store::xlsx {

// The system calls the writer uses; tests put a failing one in to prove the target survives.
class FileSystemCalls {
  public:
    virtual ~FileSystemCalls() = default;
    virtual long write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
};

// Replaces the calls (nullptr restores the real ones).
void set_file_system_calls_for_testing(FileSystemCalls* calls);

// Writes `bytes` to a temporary file in the folder of `target`, flushes it, keeps the old file's
// permissions, renames it over `target` and flushes the folder. On failure the temporary file
// is removed, `target` keeps its previous content, and StoreError names `target`.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The same, but never replaces an existing file: fails with StoreError when one appeared.
void write_new_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace orvelin::store::xlsx
