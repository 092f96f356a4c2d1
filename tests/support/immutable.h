#pragma once
// Sets the file system's immutable flag on a file or folder for the guard's lifetime. Tests run
// as root, who writes into read-only files and folders anyway; the immutable flag stops root
// too, so it stands in for "the workbook cannot be saved". active() is false where the file
// system refuses the flag, and such a test should skip.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace orvelin::test_support {

class ImmutableGuard {
  public:
    explicit ImmutableGuard(const std::filesystem::path& path)
        : path_(path), active_(set(path, true)) {}
    ~ImmutableGuard() {
        if (active_) set(path_, false);
    }
    ImmutableGuard(const ImmutableGuard&) = delete;
    ImmutableGuard& operator=(const ImmutableGuard&) = delete;

    bool active() const { return active_; }

  private:
    static bool set(const std::filesystem::path& path, bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::filesystem::path path_;
    bool active_;
};

}  // namespace orvelin::test_support
