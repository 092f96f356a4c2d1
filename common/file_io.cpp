#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace orvelin {
namespace {

FileSystemCalls real_calls;
FileSystemCalls* calls = &real_calls;

[[noreturn]] void fail(std::string_view what, const fs::path& path, int err) {
    const std::error_code ec(err, std::generic_category());
    throw FileError(std::string(what) + " (" + system_error_text(ec) + "): " + path_text(path));
}

[[noreturn]] void refuse(std::string_view why, const fs::path& path) {
    throw FileError("Dosya kaydedilemedi (" + std::string(why) + "): " + path_text(path));
}

#ifdef _WIN32
int process_id() { return _getpid(); }
constexpr int binary_flag = _O_BINARY | _O_NOINHERIT;
int close_file(int fd) { return _close(fd); }
int open_file(const fs::path& p, int flags, int mode) { return _wopen(p.c_str(), flags, mode); }
int remove_file(const fs::path& p) { return _wunlink(p.c_str()); }

int errno_of_last_error() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_SHARING_VIOLATION:  // another program holds the file open
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}
#else
int process_id() { return static_cast<int>(::getpid()); }
constexpr int binary_flag = O_CLOEXEC;
int close_file(int fd) { return ::close(fd); }
int open_file(const fs::path& p, int flags, int mode) { return ::open(p.c_str(), flags, mode); }
int remove_file(const fs::path& p) { return ::unlink(p.c_str()); }
#endif

// Without this, a file-size limit (ulimit -f) kills the process in the middle of a write; with
// it the write fails with EFBIG and the caller reports it.
void ignore_file_size_signal() {
#ifdef SIGXFSZ
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
#endif
}

fs::path folder_of(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Temporary files are named ".orvelin-<process>-<n>.tmp": short, so that a target name near
// the length limit still has one beside it, and the process id tells whose it is.
constexpr std::string_view temp_prefix = ".orvelin-";
constexpr std::string_view temp_suffix = ".tmp";

fs::path temp_name(const fs::path& folder) {
    static std::atomic<unsigned long> counter{0};
    return folder / (std::string(temp_prefix) + std::to_string(process_id()) + "-" +
                     std::to_string(counter.fetch_add(1)) + std::string(temp_suffix));
}

// The process id in a temporary file's name, or -1 when the name is not one of ours.
long owner_of(const std::string& name) {
    if (name.size() <= temp_prefix.size() + temp_suffix.size() || !name.starts_with(temp_prefix) ||
        !name.ends_with(temp_suffix))
        return -1;
    const std::size_t end_of_id = name.find('-', temp_prefix.size());
    if (end_of_id == std::string::npos || end_of_id == temp_prefix.size()) return -1;
    long id = 0;
    for (std::size_t i = temp_prefix.size(); i < end_of_id; ++i) {
        if (name[i] < '0' || name[i] > '9' || id > 100000000) return -1;
        id = id * 10 + (name[i] - '0');
    }
    return id;
}

// Whether the process `id` has surely ended; a process that cannot be asked after counts as
// running, so its files stay.
bool process_has_ended(long id) {
#ifdef _WIN32
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
#else
    return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
#endif
}

// Removes the temporary files that ended processes left in `folder`. A running process keeps
// its own.
void remove_temporaries_of_ended_processes(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long id = owner_of(path_text(it->path().filename()));
        const bool stale = id >= 0 && id != process_id() && process_has_ended(id);
        // On Windows a file that its writer still holds open refuses to go: it stays.
        if (stale) remove_file(it->path());
    }
}

// The folders swept since the outermost OneSweepPerFolder began; null outside one.
thread_local std::vector<fs::path>* swept_folders = nullptr;

// Sweeps `folder` before a write into it, unless a OneSweepPerFolder has seen it swept.
void sweep_before_write(const fs::path& folder) {
    if (swept_folders != nullptr) {
        if (std::find(swept_folders->begin(), swept_folders->end(), folder) != swept_folders->end())
            return;
        swept_folders->push_back(folder);
    }
    remove_temporaries_of_ended_processes(folder);
}

// Follows symbolic links to the file that is really written: replacing the link itself would
// cut it off from its target. `found` gets what is at the returned path when the look at the
// target already told it (the target is no link).
fs::path resolve_links(const fs::path& target, std::optional<fs::file_status>& found) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (!fs::is_symlink(status)) {
        if (!ec || ec == std::errc::no_such_file_or_directory) found = status;
        return target;
    }
    fs::path real = fs::canonical(target, ec);
    if (ec) refuse("bağlantının gösterdiği dosya: " + system_error_text(ec), target);
    return real;
}

#ifdef _WIN32
// Whether another program holds `path` open so that it cannot be replaced: a spreadsheet
// program keeps the workbook open while it shows it, a PDF viewer its file.
bool held_open_elsewhere(const fs::path& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

[[noreturn]] void refuse_held_open(const fs::path& target) {
    fs::path extension = target.extension();
    const bool workbook = extension == L".xlsx" || extension == L".XLSX";
    throw FileError(std::string(workbook ? "Excel dosyası" : "Dosya") +
                    " başka bir programda açık. Dosyayı kapatıp yeniden deneyin. (" +
                    path_text(target) + ")");
}
#endif

#ifndef _WIN32
// The file creation mask, read once: reading it means setting it for a moment, and the program
// never changes it.
mode_t creation_mask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}
#endif

// Refuses targets that must not be replaced; gives the permissions the new file gets. `found`
// is what is at `real` when that is known already.
fs::perms check_target(const fs::path& real, const fs::path& target, bool replace_existing,
                       const std::optional<fs::file_status>& found, bool& exists) {
    std::error_code ec;
    const fs::file_status status = found ? *found : fs::status(real, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        fail("Dosya kaydedilemedi", target, ec.value());
    exists = fs::exists(status);
    if (!exists) {
#ifdef _WIN32
        return fs::perms::owner_read | fs::perms::owner_write;
#else
        return static_cast<fs::perms>(0666 & ~creation_mask());
#endif
    }
    if (!replace_existing) throw FileError("Dosya zaten var: " + path_text(target));
    if (fs::is_directory(status)) refuse("bir klasör, dosya değil", target);
    if (!fs::is_regular_file(status)) refuse("düzenli bir dosya değil", target);
    constexpr fs::perms any_write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & any_write) == fs::perms::none) refuse("dosya salt okunur", target);
#ifdef _WIN32
    if (held_open_elsewhere(real)) refuse_held_open(target);
#else
    if (::access(real.c_str(), W_OK) != 0 && errno == EACCES) refuse("izin yok", target);
#endif
    return status.permissions() & fs::perms::mask;
}

// The temporary file being written: closed and removed unless it has been put in place.
struct TempFile {
    int fd = -1;
    fs::path name;  // empty while the file has no name
    ~TempFile() {
        if (fd >= 0) close_file(fd);
        if (!name.empty()) remove_file(name);
    }
    void close(const fs::path& target) {
        const int f = fd;
        fd = -1;
        if (close_file(f) != 0) fail("Dosya kaydedilemedi", target, errno);
    }
};

[[noreturn]] void folder_refused(const fs::path& target, int err) {
    if (err == EACCES || err == EPERM || err == EROFS) {
        const std::error_code ec(err, std::generic_category());
        throw FileError("Dosya kaydedilemedi: bulunduğu klasöre yeni dosya yazılamıyor (" +
                        system_error_text(ec) +
                        "); kaydetmek için klasör yazılabilir olmalı: " + path_text(target));
    }
    fail("Dosya kaydedilemedi", target, err);
}

// Opens a temporary file in `folder`; `unnamed` asks for one without a name (where the system
// has them), which nothing can leave behind: it appears only when it is linked in, complete.
void open_temp(TempFile& temp, const fs::path& folder, const fs::path& target, bool unnamed) {
#if defined(O_TMPFILE)
    if (unnamed) {
        temp.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (temp.fd >= 0) return;
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC)
            folder_refused(target, errno);
        // Otherwise the file system has no unnamed files: fall back to a named one.
    }
#else
    (void)unnamed;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = temp_name(folder);
        temp.fd = open_file(name, O_WRONLY | O_CREAT | O_EXCL | binary_flag, 0600);
        if (temp.fd >= 0) {
            temp.name = name;
            return;
        }
        if (errno != EEXIST) folder_refused(target, errno);
    }
    fail("Dosya kaydedilemedi", target, EEXIST);
}

// Writes all of `bytes` at the descriptor's position: 0, or the errno value of the failure.
// `done` tells how many were written.
int write_all(int fd, std::string_view bytes, std::size_t& done) {
    done = 0;
    while (done < bytes.size()) {
        const long n = calls->write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    return write_all(fd, bytes, done);
}

void write_and_sync(TempFile& temp, fs::perms perms, std::string_view bytes, const fs::path& target,
                    Flush flush) {
#ifndef _WIN32
    ::fchmod(temp.fd, static_cast<mode_t>(perms));
#else
    (void)perms;
#endif
    if (const int err = write_all(temp.fd, bytes); err != 0)
        fail("Dosya kaydedilemedi", target, err);
    if (flush == Flush::to_disk && calls->sync(temp.fd) != 0)
        fail("Dosya kaydedilemedi", target, errno);
}

// Gives an unnamed temporary file the name `name`; false (errno set) when it cannot.
bool link_unnamed([[maybe_unused]] int fd, [[maybe_unused]] const fs::path& name) {
#if defined(O_TMPFILE)
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

void sync_folder([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    calls->sync(fd);  // best effort: the file is already in place
    ::close(fd);
#endif
}

// Puts a complete named temporary file in place as `real`, which must not exist.
void put_new_file(TempFile& temp, const fs::path& real, const fs::path& target) {
#ifndef _WIN32
    // link() fails when the target exists, so an existing file is never replaced; the
    // temporary name is removed afterwards.
    if (::link(temp.name.c_str(), real.c_str()) == 0) return;
    const int err = errno;
    std::error_code ec;
    if (err == EEXIST || fs::exists(fs::symlink_status(real, ec)))
        throw FileError("Dosya zaten var: " + path_text(target));
    // Some file systems have no hard links; there a rename after the check must do.
    const bool no_links = err == EPERM || err == ENOTSUP || err == ENOSYS || err == EXDEV;
    if (!no_links || calls->replace(temp.name, real) != 0) fail("Dosya yazılamadı", target, err);
#else
    if (fs::exists(real) || _wrename(temp.name.c_str(), real.c_str()) != 0)
        throw FileError("Dosya zaten var: " + path_text(target));
#endif
    temp.name.clear();
}

// Writes a complete temporary file beside `real` and puts it in place.
void write_whole(const fs::path& target, std::string_view bytes, bool replace_existing,
                 Flush flush) {
    ignore_file_size_signal();
    if (bytes.empty()) throw FileError("Boş dosya yazılmaz: " + path_text(target));
    std::optional<fs::file_status> found;
    const fs::path real = replace_existing ? resolve_links(target, found) : target;
    bool existed = false;
    const fs::perms perms = check_target(real, target, replace_existing, found, existed);
    const fs::path folder = folder_of(real);
    sweep_before_write(folder);

    TempFile temp;
    open_temp(temp, folder, target, true);
    write_and_sync(temp, perms, bytes, target, flush);
    if (temp.name.empty()) {
        // Linking never replaces an existing file. A file that does not exist yet is linked
        // straight in under its own name; one to replace (or one that appeared meanwhile) is
        // linked under a temporary name and then takes the target's place.
        bool in_place = false;
        if (!replace_existing || !existed) {
            in_place = link_unnamed(temp.fd, real);
            if (!in_place && errno == EEXIST && !replace_existing)
                throw FileError("Dosya zaten var: " + path_text(target));
        }
        if (!in_place && replace_existing) {
            const fs::path name = temp_name(folder);
            if (link_unnamed(temp.fd, name)) temp.name = name;
        }
        if (in_place) {
            temp.close(target);
            if (flush == Flush::to_disk) sync_folder(folder);
            return;
        }
        if (temp.name.empty()) {
            // No way to link it in here: start again with a named file.
            close_file(temp.fd);
            temp.fd = -1;
            open_temp(temp, folder, target, false);
            write_and_sync(temp, perms, bytes, target, flush);
        }
    }
    temp.close(target);
    if (replace_existing) {
        if (calls->replace(temp.name, real) != 0) {
            const int err = errno;
#ifdef _WIN32
            // Opened by another program after the check above.
            if (held_open_elsewhere(real)) refuse_held_open(target);
#endif
            fail("Dosya kaydedilemedi", target, err);
        }
        temp.name.clear();  // it is the target now
    } else {
        put_new_file(temp, real, target);
    }
    if (flush == Flush::to_disk) sync_folder(folder);
}

}  // namespace

#ifdef _WIN32
long FileSystemCalls::write(int fd, const void* data, std::size_t size) {
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
int FileSystemCalls::sync(int fd) { return _commit(fd); }
int FileSystemCalls::sync_data(int fd) { return _commit(fd); }  // FlushFileBuffers
int FileSystemCalls::replace(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = errno_of_last_error();
    return -1;
}
#else
long FileSystemCalls::write(int fd, const void* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}
int FileSystemCalls::sync(int fd) { return ::fsync(fd); }
int FileSystemCalls::sync_data(int fd) {
#if defined(__linux__)
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}
int FileSystemCalls::replace(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str());
}
#endif

void set_file_system_calls_for_testing(FileSystemCalls* replacement) {
    calls = replacement != nullptr ? replacement : &real_calls;
}

void write_file_atomically(const fs::path& target, std::string_view bytes, Flush flush) {
    write_whole(target, bytes, true, flush);
}

void write_new_file(const fs::path& target, std::string_view bytes) {
    write_whole(target, bytes, false, Flush::to_disk);
}

namespace {

// Opens an existing file for adding to its end, refusing a folder and (without blocking) a
// named pipe, and on Windows a file that another program holds open.
int open_to_append(const fs::path& target) {
#ifdef _WIN32
    const int fd = _wopen(target.c_str(), _O_WRONLY | _O_APPEND | binary_flag);
#else
    // Non-blocking, so that a named pipe without a reader fails at once instead of waiting.
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | binary_flag);
#endif
    if (fd >= 0) return fd;
    const int err = errno;
    std::error_code ec;
    if (fs::is_directory(target, ec)) refuse("bir klasör, dosya değil", target);
#ifdef _WIN32
    if (held_open_elsewhere(target)) refuse_held_open(target);
#else
    if (err == ENXIO) refuse("düzenli bir dosya değil", target);
#endif
    fail("Dosya kaydedilemedi", target, err);
}

}  // namespace

AppendFile::AppendFile(fs::path target, std::string header)
    : target_(std::move(target)), header_(std::move(header)) {}

AppendFile::~AppendFile() {
    if (fd_ >= 0) close_file(fd_);
}

void AppendFile::open() {
    const int fd = open_to_append(target_);
#ifdef _WIN32
    struct _stat64 st;
    const bool stat_ok = _fstat64(fd, &st) == 0;
    const bool regular = stat_ok && (st.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat st;
    const bool stat_ok = ::fstat(fd, &st) == 0;
    const bool regular = stat_ok && S_ISREG(st.st_mode);
#endif
    const int err = errno;
    if (!stat_ok || !regular) {
        close_file(fd);
        if (!stat_ok) fail("Dosya kaydedilemedi", target_, err);
        refuse("düzenli bir dosya değil", target_);
    }
    fd_ = fd;
    empty_ = st.st_size == 0;
}

void AppendFile::append(std::string_view bytes) {
    ignore_file_size_signal();
    if (bytes.empty()) return;
    if (fd_ < 0) {
        std::error_code ec;
        if (fs::symlink_status(target_, ec).type() == fs::file_type::not_found) {
            std::string whole;
            whole.reserve(header_.size() + bytes.size());
            whole.append(header_).append(bytes);
            try {
                write_new_file(target_, whole);
                return;  // opened by the next append; flushed already
            } catch (const FileError&) {
                // Made by another writer meanwhile: appended to like any existing file.
                if (!fs::exists(fs::symlink_status(target_, ec))) throw;
            }
        }
        open();
    }
    std::string header_and_bytes;
    if (empty_ && !header_.empty()) {
        header_and_bytes.reserve(header_.size() + bytes.size());
        header_and_bytes.append(header_).append(bytes);
        bytes = header_and_bytes;
    }
    std::size_t written = 0;
    if (const int err = write_all(fd_, bytes, written); err != 0) {
        // Half a line would join the next one: the bytes written of it go again. They are at
        // the file's end (appends go there), whatever other writers added before them.
#ifdef _WIN32
        struct _stat64 st;
        if (written > 0 && _fstat64(fd_, &st) == 0 && st.st_size >= static_cast<__int64>(written))
            _chsize_s(fd_, st.st_size - static_cast<__int64>(written));
#else
        struct stat st;
        if (written > 0 && ::fstat(fd_, &st) == 0 && st.st_size >= static_cast<off_t>(written)) {
            [[maybe_unused]] const int cut =
                ::ftruncate(fd_, st.st_size - static_cast<off_t>(written));
        }
#endif
        fail("Dosya kaydedilemedi", target_, err);
    }
    empty_ = false;
}

void AppendFile::sync() {
    // Before the first append to an existing file nothing is open: a file made by an append
    // was flushed as it was made.
    if (fd_ >= 0 && calls->sync_data(fd_) != 0) fail("Dosya kaydedilemedi", target_, errno);
}

namespace {

// A regular file opened for reading, and its size. Refuses anything else (a folder, a named
// pipe, a device) without blocking on it.
struct OpenForReading {
    int fd = -1;
    std::uint64_t size = 0;
    OpenForReading() = default;
    OpenForReading(const OpenForReading&) = delete;
    OpenForReading& operator=(const OpenForReading&) = delete;
    ~OpenForReading() {
        if (fd >= 0) close_file(fd);
    }
};

void open_for_reading(const fs::path& path, OpenForReading& file) {
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    struct _stat64 st;
    const bool stat_ok = fd >= 0 && _fstat64(fd, &st) == 0;
    const bool regular = stat_ok && (st.st_mode & _S_IFMT) == _S_IFREG;
    const bool folder = stat_ok && (st.st_mode & _S_IFMT) == _S_IFDIR;
#else
    // Non-blocking, so that opening a named pipe returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    const bool stat_ok = fd >= 0 && ::fstat(fd, &st) == 0;
    const bool regular = stat_ok && S_ISREG(st.st_mode);
    const bool folder = stat_ok && S_ISDIR(st.st_mode);
#endif
    const int open_errno = errno;
    file.fd = fd;
    if (fd < 0) {
        if (open_errno == ENOENT) throw FileError("Dosya bulunamadı: " + path_text(path));
        std::error_code ec;
        // Windows refuses to open a folder as a file with "access denied".
        if (open_errno == EISDIR || (open_errno == EACCES && fs::is_directory(path, ec)))
            throw FileError("Dosya değil, bir klasör: " + path_text(path));
        fail("Dosya okunamadı", path, open_errno);
    }
    if (!stat_ok) fail("Dosya okunamadı", path, errno);
    if (folder) throw FileError("Dosya değil, bir klasör: " + path_text(path));
    if (!regular) throw FileError("Dosya okunamadı (düzenli bir dosya değil): " + path_text(path));
    file.size = static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

std::optional<WholeFile> read_file_whole(const fs::path& path, std::uint64_t max_size) {
    OpenForReading in;
    open_for_reading(path, in);
    if (in.size > max_size) return std::nullopt;
    WholeFile file;
    file.size = static_cast<std::size_t>(in.size);
    file.bytes.reset(static_cast<char*>(std::malloc(file.size == 0 ? 1 : file.size)));
    if (file.bytes == nullptr) fail("Dosya okunamadı", path, ENOMEM);
    std::size_t got = 0;
    while (got < file.size) {
#ifdef _WIN32
        const unsigned want =
            file.size - got > (1u << 30) ? (1u << 30) : static_cast<unsigned>(file.size - got);
        const long n = _read(in.fd, file.bytes.get() + got, want);
#else
        const long n = static_cast<long>(::read(in.fd, file.bytes.get() + got, file.size - got));
#endif
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("Dosya okunamadı", path, errno);
        if (n == 0) throw FileError("Dosya okunamadı (okunurken kısaldı): " + path_text(path));
        got += static_cast<std::size_t>(n);
    }
    return file;
}

MappedFile::~MappedFile() { release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void MappedFile::release() {
    if (data_ == nullptr) return;
#ifdef _WIN32
    UnmapViewOfFile(data_);
#else
    ::munmap(const_cast<char*>(data_), size_);
#endif
    data_ = nullptr;
    size_ = 0;
}

std::optional<MappedFile> map_file_whole(const fs::path& path, std::uint64_t max_size) {
    OpenForReading in;
    open_for_reading(path, in);
    if (in.size > max_size) return std::nullopt;
    MappedFile file;
    if (in.size == 0) return file;  // nothing to map
    const auto size = static_cast<std::size_t>(in.size);
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(in.fd));
    HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) fail("Dosya okunamadı", path, errno_of_last_error());
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    const int err = view == nullptr ? errno_of_last_error() : 0;
    CloseHandle(mapping);  // the view keeps the mapping
    if (view == nullptr) fail("Dosya okunamadı", path, err);
#else
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, in.fd, 0);
    if (view == MAP_FAILED) fail("Dosya okunamadı", path, errno);
#endif
    file.data_ = static_cast<const char*>(view);
    file.size_ = size;
    return file;
}

void remove_stale_temporaries(const fs::path& folder) {
    remove_temporaries_of_ended_processes(folder);
}

OneSweepPerFolder::OneSweepPerFolder() : outermost_(swept_folders == nullptr) {
    if (outermost_) swept_folders = &swept_;
}

OneSweepPerFolder::~OneSweepPerFolder() {
    if (outermost_) swept_folders = nullptr;
}

std::string path_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

}  // namespace orvelin
