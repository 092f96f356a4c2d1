#pragma once
// Resource lookup: a packaged program finds its resources beside its executable (or in
// <prefix>/share/orvelin on a Linux install); otherwise the current working directory is used.

#include <string>

namespace orvelin {

// Full path of a resource given by a forward-slash path relative to the resource folder,
// e.g. kaynak_yolu("font/arial.ttf"). Does not test whether the file exists.
std::string kaynak_yolu(const std::string& goreceli_yol);

}  // namespace orvelin
