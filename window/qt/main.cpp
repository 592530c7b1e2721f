// Тремпаль on Qt: the machine's services, the windows, and the game between them, until the exit.
#include "session/session.h"
#include "window/qt/platform.h"
#include "window/qt/screen.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Whole scale factors keep the pixel pictures crisp on a 1.5× screen.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TREMPAL_APP_ID));
    QApplication::setWindowIcon(trempal::qt::programIcon());
    trempal::qt::QtPlatform platform;
    trempal::qt::QtScreen screen;
    trempal::Session session(platform, screen);
    screen.deliver = [&session](const trempal::Event& e) { session.handle(e); };
    session.start();
    return app.exec();
}
