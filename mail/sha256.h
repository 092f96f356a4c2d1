#pragma once
// The SHA-256 of a card's bytes, which the delivery log keeps to tell a card already sent from
// a new one. Served by the system's crypto library where there is one (sha256_openssl.cpp), by
// the toolkit elsewhere (sha256_qt.cpp).

#include <string>
#include <string_view>

namespace orvelin::mail {

// The SHA-256 of `bytes` in lower-case hex.
std::string sha256_hex(std::string_view bytes);

}  // namespace orvelin::mail
