// The game's windows, session and winners' table as the game itself has them, on a clock that stands at the time
// of day given as the argument: every level of it lays the mines `game_facts mines SECONDS` names, so a script
// can play a known game.
#include "session/session.h"
#include "store/record_store.h"
#include "window/qt/platform.h"
#include "window/qt/screen.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

// The game's own boxes and table, and a clock that never moves.
class StillClock final : public trempal::Platform {
public:
    StillClock(trempal::Platform& real, double seconds) : real_(real), seconds_(seconds) {}
    void messageBox(std::string_view text, std::string_view title, trempal::BoxStyle style) override
    {
        real_.messageBox(text, title, style);
    }
    double timeOfDay() override { return seconds_; }

private:
    trempal::Platform& real_;
    double seconds_;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS_SINCE_MIDNIGHT\n", argv[0]);
        return 2;
    }
    const double seconds = std::stod(argv[1]);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(trempal::qt::kScaling);
    QApplication app(argc, argv);
    // Its windows' class and its name to a screen reader, as the game's own.
    QCoreApplication::setApplicationName(QStringLiteral("trempal"));
    trempal::qt::translateQtIntoRussian();
    trempal::qt::QtPlatform platform;
    StillClock clock(platform, seconds);
    trempal::RecordStore table = trempal::playersTable();
    trempal::qt::QtScreen screen;
    trempal::Session session(clock, table, screen);
    screen.deliver = [&session](const trempal::Event& e) { session.handle(e); };
    session.start();
    return app.exec();
}
