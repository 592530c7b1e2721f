// Тремпаль on Qt: the machine's services, the winners' table, the windows, and the game between them, until the exit.
#include "session/session.h"
#include "store/record_store.h"
#include "window/qt/display.h"
#include "window/qt/platform.h"
#include "window/qt/screen.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>

namespace {

// Qt hands Xlib the window's title as UTF-8 whatever the locale, and Xlib reads those bytes in the locale's own
// encoding for the WM_NAME that older window managers show: under LANG=C it came out as Latin-1 mojibake. All the
// game's text is UTF-8, so its characters are taken as UTF-8 too, in the player's language where it has a UTF-8
// form. Called after QApplication, which sets the locale from the environment.
void readTextAsUtf8()
{
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    std::string name = std::setlocale(LC_CTYPE, nullptr);
    name = name.substr(0, name.find_first_of(".@")) + ".UTF-8";
    if (!std::setlocale(LC_CTYPE, name.c_str()))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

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
    readTextAsUtf8();
    QGuiApplication::setDesktopFileName(QStringLiteral(TREMPAL_APP_ID));
    QApplication::setWindowIcon(trempal::qt::programIcon());
    trempal::qt::translateQtIntoRussian();
    trempal::qt::QtPlatform platform;
    trempal::RecordStore table = trempal::playersTable();
    trempal::qt::QtScreen screen;
    trempal::Session session(platform, table, screen);
    screen.deliver = [&session](const trempal::Event& e) { session.handle(e); };
    session.start();
    return app.exec();
}
