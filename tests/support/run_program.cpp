/*
 * Starts a child process, gathers its output through a pipe and returns that with its exit status.
 * The shell and Python helpers only build an argument list and pass it to run_program, which does
 * the forking, reading and waiting. Calls block until the output ends and the child has exited.
 */
#include "tests/support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace orvelin::test_support {

ProgramRun run_program(const std::vector<std::string>& argv, Stderr err) {
    ProgramRun run;
    if (argv.empty()) return run;
    std::vector<char*> raw;
    // These pointers borrow the strings in `argv`; execvp needs the null added after them to find
    // the end.
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    // If exec fails, _exit gives status 127 without running the parent's exit handlers or flushing
    // its copied stdio buffers.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        if (err == Stderr::joined) ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::array<char, 65536> buffer;
    // Drain before waiting, since a child facing a full pipe would never exit. Zero means every
    // write end is closed, including the parent's own.
    for (ssize_t n; (n = ::read(fds[0], buffer.data(), buffer.size())) != 0;) {
        if (n > 0)
            run.output.append(buffer.data(), static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun run_command(const std::string& command_line, Stderr err) {
    return run_program({"/bin/sh", "-c", command_line}, err);
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    // A single quote closes the string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string python_program() { return ORVELIN_PYTHON; }

ProgramRun run_python(const std::string& code, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {python_program(), "-c", code};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
}

ProgramRun run_python_script(const std::filesystem::path& script,
                             const std::vector<std::string>& args) {
    std::vector<std::string> argv = {python_program(), script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
}

}  // namespace orvelin::test_support
