#pragma once
// Failure causes in plain Turkish. The common causes get Turkish words; any other system error
// keeps the system's own text in parentheses.

#include <string>
#include <string_view>
#include <system_error>

namespace orvelin {

enum class FailureCause {
    no_permission,
    read_only_file_system,
    no_space,
    not_found,
    not_a_folder,
    is_a_folder,
    file_too_large,
    in_use,
    other,
};

// The cause of a system error (errno values and Windows errors alike).
FailureCause failure_cause(const std::error_code& error);

// Turkish words for a cause, e.g. "izin yok"; "" for FailureCause::other.
std::string_view cause_words(FailureCause cause);

// The Turkish words of a system error's cause, or "sistem hatası (<system text>)" for the rest.
std::string system_error_text(const std::error_code& error);
std::string system_error_text(int errno_value);

}  // namespace orvelin
