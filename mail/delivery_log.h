#pragma once
// The delivery log Ciktilar/gonderim_kaydi.csv: one line for every message a server accepted,
// so that a second press can leave out the parents who already got the very same card. A
// UTF-8 CSV with a header row that a spreadsheet program opens as it is.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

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

    // Appends one line for a message the server accepted and waits until it is on the disk,
    // so that the line survives the program's or the machine's end at any later moment. A
    // missing log is made with its header. Throws on failure (the text names the file).
    void append(const Delivery& delivery);

  private:
    std::filesystem::path path_;
    std::set<std::string> keys_;
    bool ends_mid_line_ = false;  // the file's last line lacks its end (cut short)
};

}  // namespace orvelin::mail
