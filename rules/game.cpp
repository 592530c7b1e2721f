// The events of a game: a key press (a step), the end of a game, a new game and the timer's exit check.
#include "rules/game.h"

#include "rules/field.h"

#include <algorithm>
#include <initializer_list>

namespace trempal {
namespace {

std::string decimal(std::int16_t n) { return std::to_string(n); }

std::int16_t i16(int n) { return static_cast<std::int16_t>(n); }

bool isArrow(int key) { return key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down; }

bool mineNear(const GameState& s, int cell)
{
    for (int n : neighbours(cell)) {
        if (n == 0)
            continue;
        if (std::find(s.mines.begin(), s.mines.end(), n) != s.mines.end())
            return true;
    }
    return false;
}

std::string_view proximityWord(const GameState& s, int cell) { return mineNear(s, cell) ? kMineNear : kNoMineNear; }

void putPlayerOnStart(GameState& s)
{
    s.posX = i16(kStartPlace.left);
    s.posY = i16(kStartPlace.top);
}

void movePlayerPicture(Game& g)
{
    g.window.igrok.left = g.state.posX;
    g.window.igrok.top = g.state.posY;
}

void hideMinePictures(GameWindow& w)
{
    for (Picture& picture : w.minePictures)
        picture.visible = false;
}

// The player, the exit and every label: what a game in play shows.
void showThePlay(GameWindow& w)
{
    w.igrok.visible = w.exit1.visible = true;
    for (Label* label : {&w.Label1, &w.Label2, &w.Label3, &w.Label4, &w.life, &w.rmin})
        label->visible = true;
}

// New mines for a level that starts with the player on the start cell, and the word for that cell; all of it is
// told with the level.
void layMines(Game& g)
{
    drawMines(g.state, static_cast<float>(g.shell.timeOfDay()));
    placeMinePictures(g.state, g.window);
    g.window.rmin.caption = proximityWord(g.state, kStartCell);
    g.outcome.level = g.state.level;
    g.outcome.word = proximityWord(g.state, kStartCell);
    g.outcome.smiley = kStartCell;
}

}  // namespace

void step(Game& g, int keyCode)
{
    GameState& s = g.state;
    GameWindow& w = g.window;

    s.posX = i16(w.igrok.left);
    s.posY = i16(w.igrok.top);

    switch (keyCode) {
    case vk::Left: s.posX = i16(s.posX - kPitch); break;
    case vk::Up: s.posY = i16(s.posY - kPitch); break;
    case vk::Right: s.posX = i16(s.posX + kPitch); break;
    case vk::Down: s.posY = i16(s.posY + kPitch); break;
    default: break;
    }

    s.posX = i16(std::clamp<int>(s.posX, kStartPlace.left, kLastPlace.left));
    s.posY = i16(std::clamp<int>(s.posY, kStartPlace.top, kLastPlace.top));

    if (const auto cell = cellAt(s.posX, s.posY))
        s.cell = *cell;

    w.rmin.caption = proximityWord(s, s.cell);
    if (w.rmin.visible)
        g.outcome.word = proximityWord(s, s.cell);

    // Every mine in the cell is found, so two mines in one cell cost two lives.
    for (std::size_t i = 0; i < s.mines.size(); ++i) {
        if (s.mines[i] != s.cell)
            continue;
        w.minePictures[i].visible = true;
        putPlayerOnStart(s);
        s.lives = i16(s.lives - 1);
        w.life.caption = decimal(s.lives);
        g.outcome.hit = true;
        g.outcome.lives = s.lives;
    }

    // Two mines in one cell can take the last life and one more: that ends the game too. What the step did is
    // told before the box; where the smiley goes then is the game's end.
    if (s.lives <= 0) {
        gameOver(g);
    } else if (w.igrok.visible) {
        const bool moved = s.posX != w.igrok.left || s.posY != w.igrok.top;
        g.outcome.wall = !moved && !g.outcome.hit && isArrow(keyCode);
        if (moved)
            g.outcome.smiley = cellAt(s.posX, s.posY);
    }

    movePlayerPicture(g);

    // Only a step can bring the player onto the exit, so the exit check needs the timer only from here on:
    // the next tick, at most 10 ms later, begins the completion as an ever-running timer would, and the
    // first tick off the exit stops it again, so an idle game costs no wakeups at all.
    if (s.cell == kExitCell)
        w.Timer1.enabled = true;
}

void gameOver(Game& g)
{
    GameState& s = g.state;
    GameWindow& w = g.window;

    g.shell.messageBox("GAME OVER", "Конец игры", BoxStyle::Warning);
    g.outcome.gameOver = w.igrok.visible;
    putPlayerOnStart(s);
    s.lives = 3;
    w.Label2.caption = decimal(s.level);
    movePlayerPicture(g);
    w.igrok.visible = false;
    w.exit1.visible = false;
    hideMinePictures(w);

    s.bestLevel = g.table.storedLevel();
    if (s.bestLevel < s.level)
        g.table.offerRecord(s.level);
}

void newGame(Game& g)
{
    GameState& s = g.state;
    GameWindow& w = g.window;

    showThePlay(w);
    putPlayerOnStart(s);
    movePlayerPicture(g);
    s.level = 1;
    w.Label2.caption = decimal(s.level);
    s.lives = 5;
    w.life.caption = decimal(s.lives);
    g.outcome.newGame = true;
    g.outcome.lives = s.lives;
    // An arrival on the exit whose tick has not come yet belongs to the old game, not to this one.
    s.cell = kStartCell;
    // A picture left shown would mark where its new mine lies, or a cell where none does.
    hideMinePictures(w);
    layMines(g);
}

void tick(Game& g)
{
    GameState& s = g.state;
    GameWindow& w = g.window;

    if (s.cell != kExitCell) {
        w.Timer1.enabled = false;
        return;
    }
    // The box below runs the event loop, and this timer ticks on inside it.
    if (g.completing)
        return;
    g.completing = true;
    g.shell.messageBox("Уровень пройден!", "Выход", BoxStyle::Warning);

    if (s.level < INT16_MAX)
        s.level = i16(s.level + 1);
    w.Label2.caption = decimal(s.level);
    putPlayerOnStart(s);
    movePlayerPicture(g);
    hideMinePictures(w);
    s.cell = kStartCell;
    showThePlay(w);
    layMines(g);
    g.completing = false;
}

}  // namespace trempal
