#pragma once
// The delivery log Ciktilar/gonderim_kaydi.csv: one line for every message a server accepted,
// so that a second press can leave out the parents who already got the very same card. A
// UTF-8 CSV with a header row that a spreadsheet program opens as it is.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "mail/background_flush.h"
#include "mail/sha256.h"

namespace orvelin::mail {

inline constexpr const char* delivery_log_path = "Ciktilar/gonderim_kaydi.csv";

struct Delivery {
    std::string time;       // "2026-01-05 10:30:00", local time
    std::string student;    // the name as listed
    std::string addresses;  // the parent mail text as listed
    std::string card_file;  // the card's file name, without its folder
    std::string sha256;     // of the card's bytes, lower-case hex
    int reply_code = 0;     // of the server's reply that accepted the message
};

class DeliveryLog {
  public:
    // The log at `path`; a missing file is an empty log. Throws MailError naming the file when
    // it cannot be read.
    static DeliveryLog load(const std::filesystem::path& path);

    // Whether this card (same file name, same bytes) already went to these addresses.
    bool holds(const std::string& addresses, const std::string& card_file,
               const std::string& sha256) const;

    // Appends one line for a message the server accepted. The line is with the system when
    // the call returns, so that it survives the program's end at any later moment; its flush to
    // the disk runs beside the next message, and the next append (or wait_for_disk) waits for
    // it first. A missing log is made with its header. Throws on failure, also on the failed
    // flush of the line before (the text names the file).
    void append(const Delivery& delivery);

    // Waits until every appended line is on the disk; throws when the last flush failed.
    void wait_for_disk();

  private:
    std::filesystem::path path_;
    std::set<std::string> keys_;
    bool ends_mid_line_ = false;              // the file's last line lacks its end (cut short)
    std::unique_ptr<AppendFile> file_;        // open from the first line appended to the end
    std::unique_ptr<BackgroundFlush> flush_;  // made with the first line appended
};

}  // namespace orvelin::mail
