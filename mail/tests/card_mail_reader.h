#pragma once
// A saved message as Python's email package reads it (read_mail.py beside this file).

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "tests/support/run_program.h"

namespace orvelin::mail::testing {

// The items read_mail.py prints, decoded: "headers", "From", "To", "Subject", "content_type",
// "parts", "preamble", "epilogue", "part0 headers", "part1 type", "charset", "text",
// "disposition", "filename", "attachment" (the decoded bytes), "defects".
struct ParsedMail {
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& key) const {
        static const std::string none = "<missing>";
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
};

inline ParsedMail read_card_mail(const std::string& bytes, const std::filesystem::path& folder) {
    const std::filesystem::path eml = folder / "read.eml";
    { std::ofstream(eml, std::ios::binary) << bytes; }
    const orvelin::test_support::ProgramRun run =
        orvelin::test_support::run_python_script(ORVELIN_READ_MAIL_SCRIPT, {eml.string()});
    if (run.status != 0) throw std::runtime_error("email reader: " + run.output);
    const std::string& output = run.output;
    ParsedMail mail;
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) throw std::runtime_error("email reader: " + output);
        std::string value;
        for (std::size_t i = tab + 1; i + 1 < line.size(); i += 2)
            value += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        mail.fields[line.substr(0, tab)] = value;
        start = end + 1;
    }
    return mail;
}

}  // namespace orvelin::mail::testing
