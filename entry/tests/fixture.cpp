#include "entry/tests/fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "store/paths.h"
#include "store/template.h"
#include "store/workbook.h"

namespace orvelin::entry::testing {

namespace fs = std::filesystem;

store::Cell t(const char* text) { return store::Cell{std::string(text)}; }

void EntryTest::SetUp() {
    old_cwd_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "orvelin-entry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
}

void EntryTest::TearDown() {
    fs::current_path(old_cwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void EntryTest::write_template() { write_workbook_bytes(store::build_template("1234")); }

void EntryTest::write_workbook_bytes(const std::string& bytes) {
    fs::create_directories(store::ciktilar_dir);
    std::ofstream out(store::file_path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
}

void EntryTest::write_openpyxl_workbook(const std::string& sheets_python_literal) {
    fs::create_directories(store::ciktilar_dir);
    python(
        "import openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "wb.remove(wb.active)\n"
        "for name, header in " +
        sheets_python_literal +
        ":\n"
        "    ws = wb.create_sheet(name)\n"
        "    ws.append(header)\n"
        "wb.save('" +
        std::string(store::file_path) + "')\n");
    ASSERT_TRUE(fs::exists(store::file_path));
}

void EntryTest::append_rows(const std::string& sheet, const Rows& rows) {
    store::Workbook wb = store::Workbook::load(store::file_path);
    store::Sheet s = wb.sheet(sheet);
    const bool was_protected = s.is_protected();
    s.set_protection(false);
    for (const auto& row : rows) s.append_row(row);
    s.set_protection(was_protected);
    wb.save(store::file_path);
}

Rows EntryTest::records(const std::string& sheet) const {
    return store::read_sheet_table(store::file_path, sheet).records;
}

std::string EntryTest::workbook_bytes() const {
    std::ifstream in(store::file_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string EntryTest::python(const std::string& script) {
    const fs::path file = fs::current_path() / "check.py";
    {
        std::ofstream out(file);
        out << script;
    }
    const std::string command = std::string(ORVELIN_PYTHON) + " " + file.string() + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) output.append(buf.data(), n);
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    fs::remove(file);
    return output;
}

namespace {

bool set_immutable(const fs::path& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

}  // namespace

Immutable::Immutable(const fs::path& path) : path_(path), active_(set_immutable(path, true)) {}

Immutable::~Immutable() {
    if (active_) set_immutable(path_, false);
}

}  // namespace orvelin::entry::testing
