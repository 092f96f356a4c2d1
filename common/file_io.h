#pragma once
// Every file operation that differs between systems: all-or-nothing writes (a temporary file
// beside the target, flushed, then put in its place in one step), and reading a file whole.
// Failures throw FileError with a Turkish text that names the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/system_error_text.h"

namespace orvelin {

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The system calls that the writes go through; tests put in failing ones to prove that the
// target survives. `fd` is a POSIX descriptor (a C runtime descriptor on Windows).
class FileSystemCalls {
  public:
    virtual ~FileSystemCalls() = default;
    // As write(2): bytes written, or -1 with errno set.
    virtual long write(int fd, const void* data, std::size_t size);
    // Flushes a file to the disk: 0, or -1 with errno set.
    virtual int sync(int fd);
    // Flushes a file's bytes and size to the disk, leaving out times that no reader needs back
    // (cheaper after an append): 0, or -1 with errno set.
    virtual int sync_data(int fd);
    // Puts `from` in the place of `to` in one step: 0, or -1 with errno set.
    virtual int replace(const std::filesystem::path& from, const std::filesystem::path& to);
};

// Replaces the calls (nullptr restores the real ones).
void set_file_system_calls_for_testing(FileSystemCalls* calls);

// Whether a write waits until its bytes are on the disk. Workbooks always do. Report files
// may not: they are made again from the workbook by the next analysis run, and waiting for
// the disk took most of a whole run.
enum class Flush { to_disk, none };

// Writes `bytes` as the new content of `target`, all or nothing, flushed to the disk. A
// symbolic link is written through: its target is replaced and the link stays. Refuses a
// target that is not a regular file (a folder, a named pipe) or is read-only, without
// touching it, and on Windows one that another program holds open (in Turkish: close the file
// and try again). The replaced file's permissions are kept. On failure `target` keeps its
// previous content and no temporary file is left.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           Flush flush = Flush::to_disk);

// The same for a file that must not exist yet: fails, changing nothing, when `target` exists.
void write_new_file(const std::filesystem::path& target, std::string_view bytes);

// A log that grows by a line at a time, where writing the whole file again for every line would
// cost more with every line. It is held open from its first append to the end of the run: each
// append is one write, after which the bytes are with the system (a crash of the program loses
// nothing), and each sync a flush of that same handle to the disk. A missing file is made, all
// or nothing and flushed, with `header` before the bytes; an empty one gets the header too.
// Refuses a target that is not a regular file or is read-only, and on Windows one that another
// program holds open. When the bytes cannot be written the file is cut back to its previous
// end; an end cut short all the same (the machine lost power mid-write) is for the file's
// reader to leave aside. append() and sync() must not run at the same time.
class AppendFile {
  public:
    AppendFile(std::filesystem::path target, std::string header);
    ~AppendFile();  // closes the file
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    void append(std::string_view bytes);
    // Waits until every append so far is on the disk.
    void sync();

  private:
    void open();

    std::filesystem::path target_;
    std::string header_;
    int fd_ = -1;         // open from the first append to an existing file
    bool empty_ = false;  // the open file holds no bytes yet: the header goes first
};

// Removes from `folder` the temporary files of saves that ended processes left behind (a
// killed program); those of running processes stay. Saves do it in their own folder; the
// program does it at start-up in the folders it writes.
void remove_stale_temporaries(const std::filesystem::path& folder);

// While one lives (on this thread), each folder is swept of stale temporaries by the first
// write into it only: a command that writes a thousand report files into one folder scans it
// once, not a thousand times. Without one, every write sweeps its folder. Scopes may nest;
// the outermost one counts.
class OneSweepPerFolder {
  public:
    OneSweepPerFolder();
    ~OneSweepPerFolder();
    OneSweepPerFolder(const OneSweepPerFolder&) = delete;
    OneSweepPerFolder& operator=(const OneSweepPerFolder&) = delete;

  private:
    std::vector<std::filesystem::path> swept_;
    bool outermost_;
};

// A file's bytes, allocated with malloc so that a C library can take them over.
struct WholeFile {
    std::unique_ptr<char, decltype(&std::free)> bytes{nullptr, &std::free};
    std::size_t size = 0;
};

// Reads a regular file whole; nullopt when it is larger than `max_size`. Refuses anything
// else (a folder, a named pipe, a device) without blocking on it.
std::optional<WholeFile> read_file_whole(const std::filesystem::path& path, std::uint64_t max_size);

// A regular file's bytes mapped read-only into memory: only the pages that are read are
// loaded, and nothing is copied. For large files of the program's own that are read in part
// (the report fonts); the file must not be cut short while it is mapped.
class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    std::string_view bytes() const { return {data_, size_}; }

  private:
    friend std::optional<MappedFile> map_file_whole(const std::filesystem::path& path,
                                                    std::uint64_t max_size);
    void release();
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Maps a regular file whole; nullopt when it is larger than `max_size`. Refuses what
// read_file_whole refuses, with the same texts.
std::optional<MappedFile> map_file_whole(const std::filesystem::path& path, std::uint64_t max_size);

// A path as text for messages, UTF-8 on every system.
std::string path_text(const std::filesystem::path& path);

// A path from UTF-8 text (names in the workbook are UTF-8 on every system).
std::filesystem::path utf8_path(const std::string& text);

}  // namespace orvelin
