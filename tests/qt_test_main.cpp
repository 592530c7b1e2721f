// The main of the widget tests: one QApplication on the offscreen platform unless a display was asked for.
#include "window/qt/form.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    // Test discovery runs this binary without ctest's environment, so the default has to be set here.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(trempal::qt::kScaling);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
