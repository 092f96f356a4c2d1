#pragma once
// Starts the local test SMTP server (smtp_server.py: aiosmtpd with STARTTLS and AUTH) on a free
// 127.0.0.1 port and stops it again. The throwaway CA and certificates are made once per test
// process into a temporary folder; each server gets its own folder for the messages it accepts.
//
//   SmtpTestServer server({"--refuse-message", "3"});
//   auto session = open_smtp_session(server.options(), SmtpTestServer::user,
//                                    SmtpTestServer::password);
//   ... server.received() ...

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "mail/smtp_client.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace orvelin::mail::test_support {

// One message as the server accepted it.
struct ReceivedMail {
    std::string from;                     // MAIL FROM address
    std::vector<std::string> options;     // MAIL FROM parameters, e.g. "SIZE=1234"
    std::vector<std::string> recipients;  // accepted RCPT addresses
    std::string user;                     // the login of the session
    std::string bytes;                    // the message after the server undid dot-stuffing
};

class SmtpTestServer {
  public:
    static constexpr const char* user = "ogretmen@example.com";
    static constexpr const char* password = "Gizli-Parola-42";

    // switches: the scenario options of smtp_server.py, e.g. {"--no-starttls"},
    // {"--mechanisms", "LOGIN"}, {"--refuse-mechanism", "CRAM-MD5"}, {"--silent"},
    // {"--cert", "wronghost"}, {"--refuse-all-recipients"}, {"--refuse-message", "3"}.
    explicit SmtpTestServer(const std::vector<std::string>& switches = {}) {
        static int counter = 0;
        dir_ = process_dir() / ("server-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        const auto port_file = dir_ / "port";
        std::vector<std::string> args = {orvelin::test_support::python_program(),
                                         ORVELIN_SMTP_SERVER_SCRIPT,
                                         "--certs",
                                         cert_dir().string(),
                                         "--out",
                                         out_dir().string(),
                                         "--port-file",
                                         port_file.string(),
                                         "--user",
                                         user};
        args.insert(args.end(), switches.begin(), switches.end());
        pid_ = spawn(args, dir_ / "server.log");
        for (int i = 0; i < 300; ++i) {
            if (std::ifstream in(port_file); in >> port_) return;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("test SMTP server ended: " + read(dir_ / "server.log"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop();
        throw std::runtime_error("test SMTP server did not start: " + read(dir_ / "server.log"));
    }
    ~SmtpTestServer() { stop(); }
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int port() const { return port_; }
    std::filesystem::path out_dir() const { return dir_ / "out"; }
    // The trusted throwaway CA; the server's certificates for "--cert wronghost" and
    // "--cert untrusted" are respectively for another host and from another CA.
    static std::filesystem::path ca_file() { return cert_dir() / "ca.crt"; }

    // Client options for this server: 127.0.0.1 (the certificate carries it), the trusted CA.
    SmtpOptions options(int timeout_ms = 5000) const {
        SmtpOptions o;
        o.host = "127.0.0.1";
        o.port = port_;
        o.extra_ca_file = ca_file().string();
        o.timeout_ms = timeout_ms;
        return o;
    }

    // Every message accepted so far, in order.
    std::vector<ReceivedMail> received() const {
        std::vector<ReceivedMail> mails;
        for (int n = 1;; ++n) {
            char stem[16];
            std::snprintf(stem, sizeof stem, "%04d", n);
            const auto env = out_dir() / (std::string(stem) + ".env");
            if (!std::filesystem::exists(env)) break;
            ReceivedMail mail;
            mail.bytes = read(out_dir() / (std::string(stem) + ".eml"));
            std::istringstream lines(read(env));
            for (std::string line; std::getline(lines, line);) {
                const auto space = line.find(' ');
                const std::string key = line.substr(0, space);
                const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
                if (key == "from") mail.from = value;
                if (key == "option") mail.options.push_back(value);
                if (key == "rcpt") mail.recipients.push_back(value);
                if (key == "user") mail.user = value;
            }
            mails.push_back(std::move(mail));
        }
        return mails;
    }

    // One line per command the client sent ("EHLO [127.0.0.1]", "AUTH PLAIN", "QUIT", ...);
    // AUTH lines keep only the mechanism.
    std::string transcript() const { return read(out_dir() / "transcript.log"); }

    // Everything the server wrote to disk, for checks that a secret never got there.
    std::string all_saved_text() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
            if (entry.is_regular_file()) all += read(entry.path());
        return all;
    }

    static std::string read(const std::filesystem::path& path) {
        return orvelin::test_support::file_bytes(path);
    }

  private:
    // A temporary folder for the whole test process, removed at its end.
    static const std::filesystem::path& process_dir() {
        static const orvelin::test_support::TempFolder dir("orvelin-smtp-");
        return dir.path();
    }
    static std::filesystem::path cert_dir() { return process_dir() / "certs"; }

    static pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The password reaches the server through its environment, never its command line.
        std::vector<std::string> env_text = {std::string("ORVELIN_TEST_SMTP_PASSWORD=") + password};
        for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) throw std::system_error(rc, std::generic_category(), "posix_spawn");
        return pid;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace orvelin::mail::test_support
