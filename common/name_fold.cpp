#include "common/name_fold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace orvelin {

std::string fold_name(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(name);

    // Invalid UTF-8 becomes U+FFFD here; two names differing only there still differ in the
    // rest, which is what a reader sees.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_FAILURE(status)) return std::string(name);

    // Blanks: trimmed, inner runs made one space.
    icu::UnicodeString spaced;
    bool pending_space = false;
    for (int32_t i = 0; i < composed.length();) {
        const UChar32 c = composed.char32At(i);
        i += U16_LENGTH(c);
        if (u_isUWhiteSpace(c)) {
            pending_space = !spaced.isEmpty();
            continue;
        }
        if (pending_space) spaced.append(static_cast<UChar>(u' '));
        pending_space = false;
        spaced.append(c);
    }

    // Turkic case folding: I -> ı, İ -> i. A capital typed without its dot (IPEK for İpek, on
    // a keyboard or in a spreadsheet without İ) then still differs from the name by ı against
    // i, so the dotless ı folds to i as well: the four letters İ I i ı are one letter here.
    // Then NFC again, since folding may decompose.
    spaced.foldCase(U_FOLD_CASE_EXCLUDE_SPECIAL_I);
    spaced.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x0131)),
                          icu::UnicodeString(static_cast<UChar>(u'i')));
    icu::UnicodeString folded = nfc->normalize(spaced, status);
    if (U_FAILURE(status)) return std::string(name);
    std::string out;
    folded.toUTF8String(out);
    return out;
}

}  // namespace orvelin
