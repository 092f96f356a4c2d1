// Widget tests: one QApplication for the whole run, headless unless a platform is given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "app/startup.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings come from a test location, never from the user's own file.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    orvelin::app::setup_application(app);
    return RUN_ALL_TESTS();
}
