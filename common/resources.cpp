#include "common/resources.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace orvelin {
namespace {

fs::path executable_dir() {
#ifdef _WIN32
    wchar_t buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (n == 0 || n == MAX_PATH) return {};
    return fs::path(buffer).parent_path();
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
#endif
}

// The folder that holds the program's resources beside the executable (build tree, Windows
// folder) or in <prefix>/share/orvelin for an installed program; empty when neither has them.
fs::path installed_resource_dir() {
    std::error_code ec;
    fs::path exe_dir = executable_dir();
    if (!exe_dir.empty()) {
        if (fs::is_directory(exe_dir / "font", ec)) return exe_dir;
        fs::path shared = exe_dir.parent_path() / "share" / "orvelin";
        if (fs::is_directory(shared / "font", ec)) return shared;
    }
    return {};
}

// The installed folder, looked up once (the executable does not move while it runs; every
// report card asks for the fonts again), or else the working directory of the moment.
fs::path resource_dir() {
    static const fs::path installed = installed_resource_dir();
    if (!installed.empty()) return installed;
    std::error_code ec;
    return fs::absolute(fs::current_path(ec), ec);
}

}  // namespace

std::string kaynak_yolu(const std::string& goreceli_yol) {
    return (resource_dir() / fs::path(goreceli_yol)).string();
}

}  // namespace orvelin
