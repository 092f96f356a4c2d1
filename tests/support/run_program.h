#pragma once
// Runs the real readers the tests check our output with (Python with openpyxl, lxml and the
// mail parser; poppler-utils; qpdf) and collects what they print.

#include <filesystem>
#include <string>
#include <vector>

namespace orvelin::test_support {

struct ProgramRun {
    int status = -1;     // the exit status; -1 when the program could not run or was killed
    std::string output;  // stdout, with stderr joined to it unless asked otherwise
};

enum class Stderr { joined, left_out };

// Runs `argv[0]` (a path, or a name looked up in PATH) with the other elements as its
// arguments, passed as they are: no shell sees them.
ProgramRun run_program(const std::vector<std::string>& argv, Stderr err = Stderr::joined);

// Runs a command line with /bin/sh; every path in it must be quoted (shell_quoted).
ProgramRun run_command(const std::string& command_line, Stderr err = Stderr::joined);
std::string shell_quoted(const std::string& text);

// Debian's Python, which sees Debian's openpyxl, lxml and aiosmtpd.
std::string python_program();
// Runs Python on the program text `code` (as `python3 -c`); `args` follow in sys.argv[1:].
ProgramRun run_python(const std::string& code, const std::vector<std::string>& args = {});
// Runs Python on the script file `script`.
ProgramRun run_python_script(const std::filesystem::path& script,
                             const std::vector<std::string>& args = {});

}  // namespace orvelin::test_support
