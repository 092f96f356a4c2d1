// orvelin: the class teacher's reading log, reports and report card mailing.

#include "app/startup.h"
#include "common/console.h"
#include "common/file_io.h"
#include "common/time_zone.h"
#include "store/paths.h"

int main(int argc, char** argv) {
    orvelin::attach_to_starting_terminal();
    orvelin::read_local_time_zone_once();
    // A save that was killed half-way may have left its temporary file: remove it now rather
    // than at the next save into that folder.
    for (const char* folder : {orvelin::store::ciktilar_dir, orvelin::store::karne_klasoru})
        orvelin::remove_stale_temporaries(folder);
    return orvelin::app::run(argc, argv);
}
