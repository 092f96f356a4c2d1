// orvelin: the class teacher's reading log, reports and report card mailing.

#include "app/startup.h"
#include "common/time_zone.h"

int main(int argc, char** argv) {
    orvelin::read_local_time_zone_once();
    return orvelin::app::run(argc, argv);
}
