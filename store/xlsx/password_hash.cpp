// The legacy 16-bit password hash of sheet protection records.

#include <string>
#include <string_view>

#include "store/workbook.h"

namespace orvelin::store {

// The 15-bit value rotates left once before each byte, taken last to first, and once more before
// the length goes in: "a" runs 0x61, 0xC2, 0xC3, then "CE88".
std::string legacy_password_hash(std::string_view password) {
    if (password.empty()) return "";
    unsigned hash = 0;
    for (auto it = password.rbegin(); it != password.rend(); ++it) {
        hash = ((hash >> 14) & 1) | ((hash << 1) & 0x7FFF);
        hash ^= static_cast<unsigned char>(*it);
    }
    hash = ((hash >> 14) & 1) | ((hash << 1) & 0x7FFF);
    hash ^= static_cast<unsigned>(password.size());
    hash ^= 0xCE4B;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out(4, '0');
    // Fills from the right, so small values keep leading zeros.
    for (int i = 3; i >= 0; --i, hash >>= 4) out[i] = digits[hash & 0xF];
    return out;
}

}  // namespace orvelin::store
