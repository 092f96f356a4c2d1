#pragma once
// The addresses in a From or To text: a comma list whose entries are either a bare address or
// "Name <address>". Plain C++, shared by the message builder and the SMTP client.

#include <string>
#include <string_view>
#include <vector>

namespace orvelin::mail {

struct AddressEntry {
    std::string phrase;   // the display name before "<", trimmed; empty for a bare address
    std::string address;  // the address itself, trimmed
    bool angle = false;   // whether the address stood in angle brackets
};

// The entries of a comma list, in order; commas inside double quotes or angle brackets do not
// split. Empty entries (", ,") are left out.
std::vector<AddressEntry> parse_address_list(std::string_view text);

}  // namespace orvelin::mail
