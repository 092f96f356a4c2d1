#pragma once
// The local time zone, read once per process.

namespace orvelin {

// With TZ unset, the C library reads /etc/localtime again at every local-time conversion, and
// opening a workbook makes one such conversion for every part it holds (the zip library turns
// each part's timestamp into a time_t). Naming that same file in TZ makes the library read it
// once. Call at the start of main, before any thread runs; a TZ the user set is kept. A change
// of the system's time zone while the program runs is then seen at the next start.
void read_local_time_zone_once();

}  // namespace orvelin
