#include "common/typed_text.h"

#include "common/utf8.h"

namespace orvelin {
namespace {

bool is_space_code_point(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x1C:
        case 0x1D:
        case 0x1E:
        case 0x1F:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Length in bytes of a whitespace code point starting at s[i], 0 when there is none.
std::size_t space_at(std::string_view s, std::size_t i) {
    char32_t c = 0;
    const std::size_t n = utf8::decode(s, i, c);
    return n != 0 && is_space_code_point(c) ? n : 0;
}

// Length in bytes of a whitespace code point that ends just before s[end], 0 when none.
std::size_t space_before(std::string_view s, std::size_t end) {
    for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
        if (utf8::is_continuation(s[end - len])) continue;  // look further back
        return space_at(s, end - len) == len ? len : 0;
    }
    return 0;
}

}  // namespace

std::string trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        const std::size_t n = space_at(text, begin);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        const std::size_t n = space_before(text, end);
        if (n == 0) break;
        end -= n;
    }
    return std::string(text.substr(begin, end - begin));
}

}  // namespace orvelin
