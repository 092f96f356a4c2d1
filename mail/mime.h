#pragma once
// The report card message: a multipart/mixed container with a UTF-8 text part and the card as a
// base64 attachment. The interface is plain C++.

#include <string>
#include <string_view>

namespace orvelin::mail {

struct CardMail {
    std::string from;             // the sender text, as typed
    std::string to;               // the parent mail text, as stored
    std::string name;             // the student's name (text form)
    std::string_view card_bytes;  // the whole card file
};

// The whole message as it goes on the wire: CR LF line ends, not yet dot-stuffed.
// Throws MailError when from/to hold CR, LF or another control character.
std::string build_card_message(const CardMail& mail);

}  // namespace orvelin::mail
