// Тремпаль: starts the main window and runs until the exit command or its close box.
#include "window/qt/main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Whole scale factors keep the pixel pictures crisp on a 1.5× screen.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TREMPAL_APP_ID));
    QApplication::setWindowIcon(trempal::qt::programIcon());
    trempal::qt::MainWindow window;
    window.show();
    return app.exec();
}
