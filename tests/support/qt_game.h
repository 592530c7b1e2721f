// The real Qt windows on a platform of the test's choice: by default the fake one, whose boxes are recorded, whose
// files live in memory and whose clock the test sets.
#pragma once

#include "session/session.h"
#include "support/fake_platform.h"
#include "window/qt/platform.h"
#include "window/qt/screen.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace trempal::testing {

// The offscreen platform's logical dots per inch, at which the Qt windows are laid out there.
inline constexpr int kLogicalDotsPerInch = 96;
// Twips in the Qt windows' logical pixels.
inline int px(Twips t) { return pixels(t, kLogicalDotsPerInch); }

// The Qt build's own boxes and clock, with the player's table where the program keeps it.
struct QtMachine final : Platform {
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override
    {
        qt.messageBox(text, title, style);
    }
    double timeOfDay() override { return qt.timeOfDay(); }
    RecordStore& recordStore() { return table; }

    qt::QtPlatform qt;
    RecordStore table = playersTable();
};

template <class P = FakePlatform>
struct QtGame {
    QtGame()
    {
        screen.deliver = [this](const Event& e) { session.handle(e); };
        session.start();
    }

    QMainWindow& window() { return *screen.mainWindow(); }
    qt::Form& gameForm() { return *screen.form(WindowId::Game); }
    template <class Id>
    QWidget* control(Id id) { return gameForm().widget(id); }
    QLabel* label(GameControl id) { return static_cast<QLabel*>(control(id)); }
    GameState& state() { return session.game().state; }
    GameWindow& values() { return session.game().window; }
    std::string file(const char* name) { return platform.file(name).value_or("(missing)"); }
    void menu(const char* name)
    {
        for (QAction* action : window().template findChildren<QAction*>())
            if (action->objectName() == name)
                return action->trigger();
        ADD_FAILURE() << "no menu item " << name;
    }

    P platform;
    qt::QtScreen screen;
    Session session{platform, platform.recordStore(), screen};
};

}  // namespace trempal::testing
