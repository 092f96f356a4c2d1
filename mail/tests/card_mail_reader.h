#pragma once
// A saved message as Python's email package reads it (read_card_mail.py).

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace orvelin::mail::testing {

struct ParsedMail {
    std::map<std::string, std::string> fields;  // see read_card_mail.py; \n stands for a line feed
    std::string attachment;                     // the decoded bytes of the attachment part

    const std::string& operator[](const std::string& key) const {
        static const std::string none = "<none>";
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
};

inline ParsedMail read_card_mail(const std::filesystem::path& eml) {
    const std::filesystem::path attachment = eml.string() + ".attachment";
    const std::string command = std::string(ORVELIN_PYTHON_FOR_TESTS) + " '" +
                                ORVELIN_CARD_MAIL_READER + "' '" + eml.string() + "' '" +
                                attachment.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
    ParsedMail mail;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error("email reader: " + output);
        mail.fields[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    std::FILE* in = std::fopen(attachment.c_str(), "rb");
    if (in != nullptr) {
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            mail.attachment.append(buffer, n);
        std::fclose(in);
    }
    return mail;
}

}  // namespace orvelin::mail::testing
