#include "common/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace orvelin {

void read_local_time_zone_once() {
#ifndef _WIN32
    // ":" + path is the C library's form for "the zone in this file"; it is the file it reads
    // when TZ is unset.
    if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
    tzset();
#endif
}

}  // namespace orvelin
