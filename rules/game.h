// The rules of the game: its state, and one function for each event that changes it.
#pragma once

#include "core/controls.h"
#include "core/platform.h"
#include "core/windows.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trempal {

// The variables of the main window, all 0 (the name empty) at program start.
struct GameState {
    std::array<std::int16_t, 7> mines{};  // mine1 … mine7
    std::int16_t posY = 0;
    std::int16_t posX = 0;
    std::int16_t cell = 0;  // the cell the last step ended on, not always the one under the player picture
    std::int16_t lives = 0;
    std::int16_t level = 0;
    std::int16_t bestLevel = 0;
    std::string winnerName;
    std::int16_t winnerLevel = 0;
};

// What the end of a game needs from the winners' table, which lives outside the rules.
class WinnersTable {
public:
    virtual ~WinnersTable() = default;
    // The level stored in the table, read afresh.
    virtual std::int16_t storedLevel() = 0;
    // Hands a level that beats the stored one to the window where the player enters a name.
    virtual void offerRecord(std::int16_t level) = 0;
};

// What an event has done to the game, as the rules tell it to whoever tells the player: each fact set where it
// happened, in the values the screen now shows. It is taken, and begun afresh, before each box and after the event.
struct Outcome {
    bool newGame = false;
    bool hit = false;       // a step onto a mine: a life lost, and back on the start
    bool wall = false;      // an arrow that left the shown smiley where it stood
    bool gameOver = false;  // the game in play ended: its smiley is hidden
    std::optional<std::int16_t> level = {};  // of a new game or of the level after the one completed
    std::optional<std::int16_t> lives = {};  // after a hit or at a new game
    std::string_view word = {};              // the proximity word that a step, a new game or a new level shows
    std::optional<int> smiley = {};          // the cell the shown smiley has moved to
};

// The main window as the rules see it: its variables, its controls and what it asks of the world outside.
struct Game {
    Game(Platform& shell, WinnersTable& table) : shell(shell), table(table) {}

    GameState state;
    GameWindow window;
    // The clock, and the boxes, which the player sees over the windows as the rules have left them: the game
    // around the rules brings the screen up to the values before each box.
    Platform& shell;
    WinnersTable& table;
    bool completing = false;  // a level completion is waiting in its message box
    Outcome outcome;           // of the event at hand, since it began or since its last box
};

void step(Game& game, int keyCode);
void gameOver(Game& game);
void newGame(Game& game);
void tick(Game& game);

// Mine placement: always both, in this order.
void drawMines(GameState& state, float secondsSinceMidnight);
void placeMinePictures(const GameState& state, GameWindow& window);

inline constexpr std::string_view kMineNear = "Есть";
inline constexpr std::string_view kNoMineNear = "Нет";

}  // namespace trempal
