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

// A value in the form it takes in the file: on one line (every line of the file is one record,
// so a line cut short can never swallow the next), and safe for a spreadsheet.
std::string field_form(const std::string& value) {
    std::string one_line = value;
    for (char& c : one_line)
        if (c == '\r' || c == '\n') c = ' ';
    return spreadsheet_safe(one_line);
}

// A field of the file, quoted when it holds a comma or a quote.
std::string csv_field(const std::string& value) {
    std::string field = field_form(value);
    if (field.find_first_of(",\"") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The fields of one line; nothing when a quote is left open (a line cut short).
std::vector<std::string> csv_line(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return {};
    return fields;
}

// The records of the file: one a line. A last line without its line end was cut short while
// being written (the program or the machine ended mid-write) and is left aside.
std::vector<std::vector<std::string>> csv_records(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;
         text.remove_prefix(end + 1)) {
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto fields = csv_line(line); fields.size() > 1) records.push_back(std::move(fields));
    }
    return records;
}

// Compared in the form the fields take in the file, so a name that got an apostrophe matches.
std::string key_of(const std::string& addresses, const std::string& card_file,
                   const std::string& sha256) {
    return field_form(addresses) + '\0' + field_form(card_file) + '\0' + sha256;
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
    const std::string_view text(file->bytes.get(), file->size);
    log.ends_mid_line_ = !text.empty() && text.back() != '\n';
    std::string_view body = text;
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
    wait_for_disk();  // the line before is on the disk, or its failure stops the mailing here
    std::string line;
    // A last line cut short keeps to itself; the new line starts on a line of its own.
    if (ends_mid_line_) line = "\r\n";
    line += csv_field(d.time) + ',' + csv_field(d.student) + ',' + csv_field(d.addresses) + ',' +
            csv_field(d.card_file) + ',' + d.sha256 + ',' + std::to_string(d.reply_code) + "\r\n";
    if (!file_) {
        std::string first_lines(bom);
        first_lines += header;
        file_ = std::make_unique<AppendFile>(path_, std::move(first_lines));
    }
    file_->append(line);
    ends_mid_line_ = false;
    keys_.insert(key_of(d.addresses, d.card_file, d.sha256));
    if (!flush_) flush_ = std::make_unique<BackgroundFlush>(*file_);
    flush_->start();
}

void DeliveryLog::wait_for_disk() {
    if (flush_) flush_->wait();
}

}  // namespace orvelin::mail
