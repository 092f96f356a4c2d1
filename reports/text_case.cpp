#include "reports/text_case.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <stdexcept>
#include <string>

#include "common/utf8.h"

namespace orvelin::reports {
namespace {

// Upper case of a run of valid UTF-8 through ICU's full mapping in the root locale (no Turkish
// or Lithuanian rules: i and ı both become I), appended to `out`.
void append_upper(std::string& out, std::string_view run) {
    if (run.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    std::u16string source(run.size(), u'\0');
    int32_t length = 0;
    u_strFromUTF8(source.data(), static_cast<int32_t>(source.size()), &length, run.data(),
                  static_cast<int32_t>(run.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    source.resize(static_cast<std::size_t>(length));

    // Full mappings grow a text by at most three times (ΐ becomes three letters).
    std::u16string upper(source.size() * 3 + 1, u'\0');
    length = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), source.data(),
                          static_cast<int32_t>(source.size()), "", &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    upper.resize(static_cast<std::size_t>(length));

    const std::size_t at = out.size();
    out.resize(at + upper.size() * 3);
    u_strToUTF8(out.data() + at, static_cast<int32_t>(out.size() - at), &length, upper.data(),
                static_cast<int32_t>(upper.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
    out.resize(at + static_cast<std::size_t>(length));
}

}  // namespace

std::string unicode_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8::decode(text, i, c);
        if (n != 0) {
            i += n;
            continue;
        }
        // A byte that is not UTF-8 stays as it is, between the runs around it.
        append_upper(out, text.substr(run_start, i - run_start));
        out += text[i];
        i += 1;
        run_start = i;
    }
    append_upper(out, text.substr(run_start));
    return out;
}

}  // namespace orvelin::reports
