// The whole program apart from its toolkit: the main window's game, the winners' table and the menu commands.
#pragma once

#include "records/record_windows.h"
#include "rules/game.h"

namespace trempal {

struct Program {
    explicit Program(Platform& platform) : platform(platform), records(platform, game.window.Label2), game(platform, records) {}

    Platform& platform;
    RecordWindows records;  // made before the game, which hands it its records; it keeps only a reference back
    Game game;

    // Every command of the menu but the exit, which belongs to the toolkit: it ends the event loop.
    void run(Command command);
    // A key pressed on the main window, as its Windows virtual-key code.
    void keyDown(int virtualKey);
    // A double click on the exit picture.
    void showAllMines();
};

}  // namespace trempal
