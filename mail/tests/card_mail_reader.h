#pragma once
// A saved message as Python's email package reads it (read_mail.py beside this file).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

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
    const std::string command = std::string(ORVELIN_PYTHON_FOR_TESTS) + " '" +
                                ORVELIN_READ_MAIL_SCRIPT + "' '" + eml.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, n);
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
