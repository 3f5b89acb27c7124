// Entry point of every test program: a Qt application object exists for the whole run, as in the program.
#include <gtest/gtest.h>

#ifdef LECTRIX_TEST_GUI
#include "tests/support/SurfaceWarnings.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // Tests run offscreen unless told otherwise, also when ctest lists them at build time.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef LECTRIX_TEST_GUI
    // Offscreen, windows live on two screens side by side, the right one at twice the scale, so that tests can
    // move a window to a screen of another scale.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LECTRIX_SOURCE_DIR "/tests/data/screens/two-screens.json");
#endif
    TestApplication app(argc, argv);
#ifdef LECTRIX_TEST_GUI
    WatchSurfaceWarningsInGoogleTest();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
