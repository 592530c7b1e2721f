// The game between its rules and a front end: every event comes in here, and the screen is told what to show.
//
// This is the one place that decides when a window is made, shown, hidden or dropped, when the timer runs, and
// that the screen is brought up to the values after every event and before every modal box; a front end only
// turns its toolkit's events into `Event`s and carries out what `Screen` asks.
#pragma once

#include "core/events.h"
#include "core/platform.h"
#include "core/screen.h"
#include "rules/game.h"
#include "session/record_windows.h"
#include "session/speech.h"

namespace trempal {

class Session final : private Platform {
public:
    // `store` holds the winners' table; `platform` shows the boxes and tells the time.
    Session(Platform& platform, RecordStore& store, Screen& screen);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Makes and shows the main window: the program's only start-up step.
    void start();
    void handle(const Event& event);

    // The game's values, for a front end's tests and tools; a change here shows at the next event.
    Game& game() { return game_; }
    RecordWindows& records() { return records_; }
    // Brings the screen to the values now, as after an event.
    void present();

private:
    void on(const event::Key& e);
    void on(const event::Tick&);
    void on(const event::Menu& e);
    void on(const event::DoubleClick& e);
    void on(const event::Click& e);
    void on(const event::Typed& e);
    void on(const event::Closed& e);

    template <class W>
    void present(WindowId id, SecondaryWindow<W>& holder);
    // Tells the screen in words what happened since it was last told.
    void speak();

    // The boxes of the rules, the record windows and the About command: the screen brought to the values, then
    // the platform's box over it.
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;

    struct Shown {
        bool made = false;
        bool visible = false;
    };

    Platform& platform_;
    Screen& screen_;
    RecordWindows records_;
    Game game_;
    Shown shown_[3];  // by WindowId: what the screen was last told
    News news_;  // what the session's own commands did in the event at hand, until its next phrase
    bool timerRunning_ = false;
    bool over_ = false;  // after the exit no event reaches the game
};

}  // namespace trempal
