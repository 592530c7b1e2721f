// The main of the widget tests: one QApplication on the offscreen platform unless a display was asked for, in the
// game's language.
#include "window/qt/form.h"
#include "window/qt/platform.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    // Test discovery runs this binary without ctest's environment, so the default has to be set here.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No session bus and no accessibility bus of the caller's: a desktop whose screen reader is on would turn the
    // game's speech on, and every test would talk to its speech server.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(trempal::qt::kScaling);
    QApplication app(argc, argv);
    // Qt's words in the game's language, as the program has them.
    trempal::qt::translateQtIntoRussian();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
