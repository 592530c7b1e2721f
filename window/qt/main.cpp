// Тремпаль on Qt: the machine's services, the winners' table, the windows, and the game between them, until the exit.
#include "session/session.h"
#include "store/record_store.h"
#include "window/qt/display.h"
#include "window/qt/platform.h"
#include "window/qt/screen.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // Without a desktop, or on Wayland alone without Qt's plugin for it, Qt would abort with advice to reinstall;
    // a player deserves the reason.
    const trempal::qt::Desktop desktop = trempal::qt::findDesktop();
    if (desktop.reason) {
        std::fprintf(stderr, "%s\n", desktop.reason->c_str());
        return 1;
    }
    if (!desktop.platform.empty())
        setenv("QT_QPA_PLATFORM", desktop.platform.c_str(), 1);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(trempal::qt::kScaling);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TREMPAL_APP_ID));
    QApplication::setWindowIcon(trempal::qt::programIcon());
    trempal::qt::QtPlatform platform;
    trempal::RecordStore table = trempal::playersTable();
    trempal::qt::QtScreen screen;
    trempal::Session session(platform, table, screen);
    screen.deliver = [&session](const trempal::Event& e) { session.handle(e); };
    session.start();
    return app.exec();
}
