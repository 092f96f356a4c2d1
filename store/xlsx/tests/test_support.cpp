/*
 * Gives the xlsx tests their file, zip and Python helpers. The zip readers open an archive with
 * libzip, copy out what they need and discard the handle, so their results outlive it; write_zip
 * goes the other way, from a map to an archive. The Python helpers pass scripts or inline checks
 * on to the shared test support.
 */
#include "store/xlsx/tests/test_support.h"

#include <zip.h>

#include "tests/support/file_bytes.h"

namespace orvelin::store::test {

std::string read_bytes(const std::filesystem::path& path) {
    return orvelin::test_support::file_bytes(path);
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    orvelin::test_support::put_file_bytes(path, bytes);
}

std::map<std::string, std::string> zip_entries(const std::filesystem::path& path) {
    std::map<std::string, std::string> entries;
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    // An archive that cannot be opened looks the same to the caller as one without entries.
    if (za == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // st.size is the uncompressed size, so one read can fill the buffer with the whole entry.
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (st.size > 0) zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        entries[st.name] = data;
    }
    // Closes the archive without writing anything back.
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
        // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
        // data must refer to the map's own string; a copy made in the loop would be gone by then.
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

std::string workbook_rels(const std::vector<std::pair<std::string, std::string>>& relationships) {
    std::string xml =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Raised before use, so the first relationship is rId1.
    int id = 0;
    for (const auto& [type, target] : relationships)
        xml += "<Relationship Id=\"rId" + std::to_string(++id) +
               "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
               type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

test_support::ProgramRun run_script(const std::string& name, const std::vector<std::string>& args) {
    return test_support::run_python_script(std::filesystem::path(XLSX_TEST_SCRIPTS) / name, args);
}

std::string openpyxl_checks(const std::filesystem::path& path, const std::string& checks,
                            const std::vector<std::string>& more_args) {
    // The path comes first, followed by more_args in their given order.
    std::vector<std::string> args = {path.string()};
    args.insert(args.end(), more_args.begin(), more_args.end());
    // The checks must end with a line break, or the print would join their last line. An exception
    // in them keeps OK from being printed.
    return test_support::run_python(
               "import sys, datetime, json\nfrom openpyxl import load_workbook\n" + checks +
                   "print('OK')\n",
               args)
        .output;
}

}  // namespace orvelin::store::test
