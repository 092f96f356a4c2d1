#include "mail/delivery_log.h"

#include <exception>
#include <optional>
#include <vector>

#include "common/file_io.h"
#include "mail/mail_error.h"

namespace orvelin::mail {
namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";  // lets spreadsheet programs see UTF-8
constexpr std::string_view header =
    "Zaman,Öğrenci,Veli Adresleri,Karne Dosyası,SHA-256,Sunucu Yanıt Kodu\r\n";

// A value as a spreadsheet program takes it literally: a leading character that would start a
// formula gets an apostrophe before it.
std::string spreadsheet_safe(const std::string& value) {
    if (!value.empty() && std::string_view("=+-@\t\r").find(value.front()) != std::string::npos)
        return "'" + value;
    return value;
}

// A field of the file: safe for a spreadsheet, quoted when it holds a comma, quote or line break.
std::string csv_field(const std::string& value) {
    std::string field = spreadsheet_safe(value);
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The records of a CSV text (quoted fields may hold commas, quotes and line breaks).
std::vector<std::vector<std::string>> csv_records(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                record.push_back(std::move(field));
                records.push_back(std::move(record));
            }
            field.clear();
            record.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

// Compared in the form the fields take in the file, so a name that got an apostrophe matches.
std::string key_of(const std::string& addresses, const std::string& card_file,
                   const std::string& sha256) {
    return spreadsheet_safe(addresses) + '\0' + spreadsheet_safe(card_file) + '\0' + sha256;
}

std::string key_of_record(const std::vector<std::string>& r) {
    return r[2] + '\0' + r[3] + '\0' + r[4];
}

}  // namespace

DeliveryLog DeliveryLog::load(const std::filesystem::path& path) {
    DeliveryLog log;
    log.path_ = path;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return log;
    constexpr std::uint64_t largest_log = 64u << 20;
    std::optional<WholeFile> file;
    try {
        file = read_file_whole(path, largest_log);
    } catch (const std::exception& e) {
        throw MailError(std::string("Gönderim kaydı okunamadı: ") + e.what());
    }
    if (!file) throw MailError("Gönderim kaydı çok büyük: " + path_text(path));
    log.text_.assign(file->bytes.get(), file->size);
    std::string_view body = log.text_;
    if (body.substr(0, bom.size()) == bom) body.remove_prefix(bom.size());
    // Lines too short to be ours (edited by hand, say) stay in the file and match nothing.
    for (const auto& r : csv_records(body))
        if (r.size() >= 5) log.keys_.insert(key_of_record(r));
    return log;
}

bool DeliveryLog::holds(const std::string& addresses, const std::string& card_file,
                        const std::string& sha256) const {
    return keys_.count(key_of(addresses, card_file, sha256)) > 0;
}

void DeliveryLog::append(const Delivery& d) {
    std::string text = text_;
    if (text.empty()) {
        text = bom;
        text += header;
    } else if (text.back() != '\n') {
        text += "\r\n";  // a last line left without its end by an editor
    }
    text += csv_field(d.time) + ',' + csv_field(d.student) + ',' + csv_field(d.addresses) + ',' +
            csv_field(d.card_file) + ',' + d.sha256 + ',' + std::to_string(d.reply_code) + "\r\n";
    write_file_atomically(path_, text, Flush::none);
    text_ = std::move(text);
    keys_.insert(key_of(d.addresses, d.card_file, d.sha256));
    unsettled_ = true;
}

void DeliveryLog::settle() {
    if (!unsettled_) return;
    write_file_atomically(path_, text_, Flush::to_disk);
    unsettled_ = false;
}

}  // namespace orvelin::mail
