// orvelin: the class teacher's reading log, reports and report card mailing.

#include "app/startup.h"

int main(int argc, char** argv) { return orvelin::app::run(argc, argv); }
