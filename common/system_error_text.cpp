/*
 * Sorts a system error into a small set of causes that code can branch on, and turns it into
 * Turkish words for a message. The text path builds on the sorting: an errno value is wrapped as
 * an error code, classified, and looked up in the cause's wording. Errors without a cause of their
 * own get wording here or fall back to the system's message. Nothing is stored between calls.
 */
#include "common/system_error_text.h"

#include <cerrno>

namespace orvelin {

FailureCause failure_cause(const std::error_code& error) {
    // Comparing with std::errc goes through the error's category, so Windows errors map too.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return FailureCause::no_permission;
    if (error == std::errc::read_only_file_system) return FailureCause::read_only_file_system;
    if (error == std::errc::no_space_on_device) return FailureCause::no_space;
#if defined(EDQUOT) && !defined(_WIN32)
    // std::errc has no name for an exceeded disk quota, so the raw number is compared. The
    // category check is needed because the same number in another category means a different
    // error.
    if (error.value() == EDQUOT &&
        (error.category() == std::generic_category() || error.category() == std::system_category()))
        return FailureCause::no_space;
#endif
    if (error == std::errc::no_such_file_or_directory) return FailureCause::not_found;
    if (error == std::errc::not_a_directory) return FailureCause::not_a_folder;
    if (error == std::errc::is_a_directory) return FailureCause::is_a_folder;
    if (error == std::errc::file_too_large) return FailureCause::file_too_large;
    if (error == std::errc::device_or_resource_busy || error == std::errc::text_file_busy)
        return FailureCause::in_use;
    return FailureCause::other;
}

std::string_view cause_words(FailureCause cause) {
    // Without a default label, compilers can warn when a new cause has no words here.
    switch (cause) {
        case FailureCause::no_permission:
            return "izin yok";
        case FailureCause::read_only_file_system:
            return "dosya sistemi salt okunur";
        case FailureCause::no_space:
            return "diskte yer kalmadı";
        case FailureCause::not_found:
            return "bulunamadı";
        case FailureCause::not_a_folder:
            return "yoldaki bir ad klasör değil";
        case FailureCause::is_a_folder:
            return "bir klasör, dosya değil";
        case FailureCause::file_too_large:
            return "dosya boyutu sınırı aşıldı";
        case FailureCause::in_use:
            return "dosya başka bir programda açık";
        case FailureCause::other:
            break;
    }
    // Empty means "no fixed words" and sends system_error_text on to its further checks. The other
    // results view string literals, so they stay valid after the return.
    return "";
}

std::string system_error_text(const std::error_code& error) {
    const std::string_view words = cause_words(failure_cause(error));
    if (!words.empty()) return std::string(words);
    // Causes that need no handling of their own but still reach the teacher's box.
    if (error == std::errc::too_many_symbolic_link_levels)
        return "sembolik bağlantılar bir döngü oluşturuyor";
    if (error == std::errc::filename_too_long) return "dosya adı ya da yolu çok uzun";
    return "sistem hatası (" + error.message() + ")";
}

std::string system_error_text(int errno_value) {
    // errno values belong to the generic category; on Windows the system category would read the
    // number as a Windows error code. ENOSPC, for example, becomes no_space and then "diskte yer
    // kalmadı".
    return system_error_text(std::error_code(errno_value, std::generic_category()));
}

}  // namespace orvelin
