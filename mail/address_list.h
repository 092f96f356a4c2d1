#pragma once
// The addresses in a From or To text: a list separated by commas or semicolons (as mail
// programs write it) whose entries are either a bare address or "Name <address>". Plain C++,
// shared by the message builder, the SMTP client and the mailing.

#include <string>
#include <string_view>
#include <vector>

namespace orvelin::mail {

struct AddressEntry {
    std::string phrase;   // the display name before "<", trimmed; empty for a bare address
    std::string address;  // the address itself, trimmed
    bool angle = false;   // whether the address stood in angle brackets
};

// The entries of the list, in order; commas and semicolons inside double quotes or angle
// brackets do not split. Empty entries (", ,") are left out.
std::vector<AddressEntry> parse_address_list(std::string_view text);

// Why `address` cannot go into MAIL FROM or RCPT TO, or "" when it can: it must be printable
// ASCII without blanks, brackets or controls, with text on both sides of one "@".
std::string address_problem(std::string_view address);
// The same for the characters alone: what MAIL FROM and RCPT TO could not carry.
std::string address_character_problem(std::string_view address);

// The list written again with ", " between its entries (the form a To header takes).
std::string comma_list(std::string_view text);

}  // namespace orvelin::mail
