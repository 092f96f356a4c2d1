#pragma once
// Start-up: the working folder and workbook first, then the toolkit, the window and its
// event loop.

#include "common/settings.h"

class QApplication;

namespace orvelin::app {

// Steps before any window exists: read the settings, create `Ciktilar` (with any missing
// parent) and write the workbook from the template when it is missing. Failures print a
// console line and start-up goes on.
Settings prepare_working_files();

// The look and language of the toolkit: the Fusion style, the Turkish locale (calendar
// names, date layout) and Qt's own Turkish texts (Evet/Hayır, Tamam).
void setup_application(QApplication& app);

// The whole program; returns the exit code of the event loop.
int run(int argc, char** argv);

}  // namespace orvelin::app
