#include "common/console.h"

#include <iostream>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <string>
#endif

namespace orvelin {

#ifdef _WIN32
namespace {

// A console shows UTF-16 text whatever its code page; files and pipes get UTF-8 bytes.
bool write_to_console(std::string_view text) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out == nullptr || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return false;
    const std::string line = std::string(text) + "\r\n";
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(), size);
    DWORD written = 0;
    return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

}  // namespace

void console_line(std::string_view text) {
    if (!write_to_console(text)) std::cout << text << std::endl;
}

void attach_to_starting_terminal() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // Given a file, a pipe or a console already: keep it. Started from the Start menu: no
    // terminal to attach to.
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
    std::cout.clear();
    std::cerr.clear();
}
#else
void console_line(std::string_view text) { std::cout << text << std::endl; }

void attach_to_starting_terminal() {}
#endif

}  // namespace orvelin
