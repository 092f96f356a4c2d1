#pragma once
// Values the teacher's machine may override in the settings file. The defaults live in one
// place: app/settings.cpp (default_settings()).

#include <string>

namespace orvelin {

struct Settings {
    std::string sheet_password;  // four-digit password that locks the protected sheets
    std::string smtp_host;       // the mail provider's submission server
    int smtp_port = 0;
    std::string extra_ca_file;  // optional extra trusted CA (PEM), e.g. for a local test server
    int network_timeout_ms = 0;
};

}  // namespace orvelin
