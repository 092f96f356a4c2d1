#include "store/xlsx/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/store_error.h"

namespace orvelin::store::xlsx {
namespace {

FileSystemCalls real_calls;
FileSystemCalls* calls = &real_calls;

std::string reason(int err) { return std::strerror(err); }

struct TempFile {
    std::string path;
    int fd = -1;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    calls->fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
}

// Writes and flushes the temporary file; `keep_mode_of` supplies the permissions to keep.
void write_temp(TempFile& temp, const std::filesystem::path& target, std::string_view bytes) {
    const auto folder = target.parent_path();
    const std::string name = target.filename().string();
    temp.path = ((folder.empty() ? std::filesystem::path(".") : folder) / ("." + name + ".XXXXXX"))
                    .string();
    temp.fd = ::mkstemp(temp.path.data());
    if (temp.fd < 0) {
        const int err = errno;
        temp.path.clear();
        throw StoreError("Dosya kaydedilemedi (" + reason(err) + "): " + target.string());
    }
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        ::fchmod(temp.fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp.fd, 0666 & ~mask);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = calls->write(temp.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            throw StoreError("Dosya kaydedilemedi (" + reason(err) + "): " + target.string());
        }
        done += static_cast<std::size_t>(n);
    }
    if (calls->fsync(temp.fd) != 0) {
        const int err = errno;
        throw StoreError("Dosya kaydedilemedi (" + reason(err) + "): " + target.string());
    }
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        throw StoreError("Dosya kaydedilemedi (" + reason(err) + "): " + target.string());
    }
}

}  // namespace

long FileSystemCalls::write(int fd, const void* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}
int FileSystemCalls::fsync(int fd) { return ::fsync(fd); }
int FileSystemCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

void set_file_system_calls_for_testing(FileSystemCalls* replacement) {
    calls = replacement != nullptr ? replacement : &real_calls;
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    if (bytes.empty()) throw StoreError("Boş dosya yazılmaz: " + target.string());
    TempFile temp;
    write_temp(temp, target, bytes);
    if (calls->rename(temp.path.c_str(), target.c_str()) != 0) {
        const int err = errno;
        throw StoreError("Dosya kaydedilemedi (" + reason(err) + "): " + target.string());
    }
    temp.path.clear();
    sync_folder(target.parent_path());
}

void write_new_file(const std::filesystem::path& target, std::string_view bytes) {
    if (bytes.empty()) throw StoreError("Boş dosya yazılmaz: " + target.string());
    TempFile temp;
    write_temp(temp, target, bytes);
    // link() fails when the target exists, so an existing workbook is never replaced.
    if (::link(temp.path.c_str(), target.c_str()) != 0) {
        const int err = errno;
        std::error_code ec;
        // Some file systems have no hard links; there the rename still checks first.
        const bool no_links = err == EPERM || err == ENOTSUP || err == ENOSYS || err == EXDEV;
        if (err == EEXIST || !no_links || std::filesystem::exists(target, ec) ||
            calls->rename(temp.path.c_str(), target.c_str()) != 0)
            throw StoreError("Dosya yazılamadı (" + reason(err) + "): " + target.string());
        temp.path.clear();
    }
    sync_folder(target.parent_path());
}

}  // namespace orvelin::store::xlsx
