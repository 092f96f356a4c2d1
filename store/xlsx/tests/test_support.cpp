#include "store/xlsx/tests/test_support.h"

#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace orvelin::store::test {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
        path_ = base / ("orvelin-xlsx-" + std::to_string(rd()) + std::to_string(attempt));
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::map<std::string, std::string> zip_entries(const std::filesystem::path& path) {
    std::map<std::string, std::string> entries;
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (za == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (st.size > 0) zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        entries[st.name] = data;
    }
    zip_discard(za);
    return entries;
}

std::vector<std::string> zip_entry_names(const std::filesystem::path& path) {
    std::vector<std::string> names;
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (za == nullptr) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.emplace_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_discard(za);
    return names;
}

void write_zip(const std::filesystem::path& path,
               const std::map<std::string, std::string>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

std::string workbook_rels(const std::vector<std::pair<std::string, std::string>>& relationships) {
    std::string xml =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : relationships)
        xml += "<Relationship Id=\"rId" + std::to_string(++id) +
               "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
               type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

ScriptResult run_python(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ORVELIN_PYTHON};
    if (script.rfind("-c", 0) == 0) {
        argv.push_back("-c");
        argv.push_back(script.substr(2));
    } else {
        argv.push_back(std::string(XLSX_TEST_SCRIPTS) + "/" + script);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    int pipe_fds[2];
    ScriptResult result;
    if (::pipe(pipe_fds) != 0) return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], 1);
        ::dup2(pipe_fds[1], 2);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::array<char, 4096> buffer;
    ssize_t n = 0;
    while ((n = ::read(pipe_fds[0], buffer.data(), buffer.size())) > 0)
        result.output.append(buffer.data(), static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string openpyxl_checks(const std::filesystem::path& path, const std::string& checks,
                            const std::vector<std::string>& more_args) {
    std::vector<std::string> args = {path.string()};
    args.insert(args.end(), more_args.begin(), more_args.end());
    return run_python("-cimport sys, datetime, json\nfrom openpyxl import load_workbook\n" +
                          checks + "print('OK')\n",
                      args)
        .output;
}

}  // namespace orvelin::store::test
