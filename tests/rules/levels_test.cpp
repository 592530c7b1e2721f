// A new game and the timer's exit check: what each sets, and one level for one arrival on the exit.
#include "support/game_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trempal {
namespace {

using ::testing::ElementsAre;
using testing::GameFixture;

// A clock reading whose draw puts no mine next to the start cell, and one that does.
float clockWith(bool mineNextToStart)
{
    // Tries clock readings upward from 0 in hundredths and returns the first that fits. There is
    // no upper bound, so it ends only because such a reading exists. Cells 2 and 8 are the ones
    // beside the start.
    for (int centis = 0;; ++centis) {
        GameState s;
        drawMines(s, static_cast<float>(centis) / 100.0f);
        bool near = false;
        for (auto mine : s.mines)
            near = near || mine == 2 || mine == 8;
        if (near == mineNextToStart)
            return static_cast<float>(centis) / 100.0f;
    }
}

TEST(NewGame, ShowsThePlayAndStartsLevel1With5Lives)
{
    GameFixture f;
    // Fixes the draw so that no mine touches the start cell; the word "Нет" checked below depends
    // on it.
    f.shell.clock = clockWith(false);
    newGame(f.game);

    const GameWindow& w = f.game.window;
    for (const Label* label : {&w.Label1, &w.Label2, &w.Label3, &w.Label4, &w.life, &w.rmin})
        EXPECT_TRUE(label->visible);
    EXPECT_TRUE(w.igrok.visible);
    EXPECT_TRUE(w.exit1.visible);
    EXPECT_THAT(f.shownMines(), ElementsAre());
    EXPECT_EQ(w.Label2.caption, "1");
    EXPECT_EQ(w.life.caption, "5");
    EXPECT_EQ(f.game.state.level, 1);
    EXPECT_EQ(f.game.state.lives, 5);
    EXPECT_EQ(f.game.state.cell, 1);
    EXPECT_EQ(f.playerAt(), playerPlace(1));
    EXPECT_EQ((Place{w.exit1.left, w.exit1.top}), playerPlace(49));
    EXPECT_EQ(w.rmin.caption, "Нет");
    EXPECT_TRUE(f.shell.boxes.empty());
}

TEST(NewGame, TheStartWordComesFromTheMinesNotFromWherePicturesWereLeft)
{
    // m3 starts on the cell-8 place, and a mine3 of 0 leaves it there: the word must not report that picture.
    float clock = 0;
    // Looks for a draw where the third mine is 0, so its picture stays put, and no other mine is
    // beside the start. A word taken from picture places would then differ from one taken from the
    // mines.
    for (int centis = 0;; ++centis) {
        GameState s;
        clock = static_cast<float>(centis) / 100.0f;
        drawMines(s, clock);
        bool near = false;
        for (auto mine : s.mines)
            near = near || mine == 2 || mine == 8;
        if (s.mines[2] == 0 && !near)
            break;
    }
    GameFixture f;
    f.shell.clock = clock;
    newGame(f.game);
    // Confirms the premise: the picture really stands on cell 8 after the game began. If it had
    // moved, the check after it would prove nothing.
    ASSERT_EQ((Place{f.game.window.minePictures[2].left, f.game.window.minePictures[2].top}), minePlace(8));
    EXPECT_EQ(f.game.window.rmin.caption, "Нет");

    // The same game started again with a mine beside the start must change the word, so "Нет"
    // above was not just a fixed caption.
    f.shell.clock = clockWith(true);
    newGame(f.game);
    EXPECT_EQ(f.game.window.rmin.caption, "Есть");
}

TEST(NewGame, MidGameStartsOverAndLaysNewMines)
{
    GameFixture f;
    newGame(f.game);
    f.game.state.level = 4;
    f.game.state.lives = 2;
    // Leaves the old game in a state that must not carry over: a mine in view and, below, the
    // player standing on the exit.
    f.game.window.minePictures[1].visible = true;
    f.putPlayerOn(49);
    f.game.state.cell = 49;
    // Mines are drawn from the clock, so the reading has to move for the new draw to differ.
    f.shell.clock += 1.5;
    // A copy, since newGame overwrites the state in place.
    const GameState before = f.game.state;

    newGame(f.game);

    EXPECT_EQ(f.game.state.level, 1);
    EXPECT_EQ(f.game.state.lives, 5);
    EXPECT_EQ(f.game.window.Label2.caption, "1");
    EXPECT_EQ(f.playerAt(), playerPlace(1));
    EXPECT_EQ(f.game.state.cell, 1) << "an arrival of the old game must not complete a level of the new";
    const bool changed = f.game.state.mines != before.mines;
    EXPECT_TRUE(changed);
    EXPECT_THAT(f.shownMines(), ElementsAre()) << "a picture left shown would give away a new mine";

    // If cell still held 49, this tick would open the box for a finished level.
    tick(f.game);
    EXPECT_TRUE(f.shell.boxes.empty());
}

// Pictures are first shown by real hits, then all are forced into view before each restart, so
// those that move and those that stay are both tried.
TEST(NewGame, HidesThePicturesThatHitsShowedBeforeItLaysTheMines)
{
    GameFixture f;
    newGame(f.game);
    // The first two mines share cell 2 and the third lies on 9. The step onto 2 takes two lives
    // and the step onto 9 one more, which brings 5 down to 2.
    f.setMines({2, 2, 9, 0, 0, 0, 0});
    step(f.game, vk::Right);  // two mines on cell 2
    f.putPlayerOn(8);
    step(f.game, vk::Right);  // and one on cell 9
    ASSERT_THAT(f.shownMines(), ElementsAre(1, 2, 3));
    ASSERT_EQ(f.game.state.lives, 2);

    // Whatever the new mines draw, those moved onto a cell and those left where they stood alike.
    for (double clock : {0.0, 1.25, 43200.5, 86399.75}) {
        SCOPED_TRACE(clock);
        f.shell.clock = clock;
        for (Picture& picture : f.game.window.minePictures)
            picture.visible = true;
        newGame(f.game);
        EXPECT_THAT(f.shownMines(), ElementsAre());
    }
}

// No game is started, so level stays at its first value of 0 and any completion would show. 48 is
// right beside the exit and 0 is no cell.
TEST(LevelCompletion, TicksDoNothingOffTheExit)
{
    GameFixture f;
    for (std::int16_t cell : {0, 1, 25, 48}) {
        f.game.state.cell = cell;
        tick(f.game);
    }
    EXPECT_TRUE(f.shell.boxes.empty());
    EXPECT_EQ(f.game.state.level, 0);
}

// The message box lets timer ticks in while it is open, so the same arrival could be counted
// again. The test makes such ticks itself and expects one box and one level.
TEST(LevelCompletion, OneArrivalGivesOneLevelEvenWhenTicksComeWhileTheBoxIsOpen)
{
    GameFixture f;
    newGame(f.game);
    f.game.state.lives = 3;
    f.game.window.life.caption = "3";
    f.game.window.minePictures[3].visible = true;
    f.putPlayerOn(48);
    // The timer is off while the player is away from the exit; the step onto 49 switches it on.
    EXPECT_FALSE(f.game.window.Timer1.enabled);
    step(f.game, vk::Right);
    ASSERT_EQ(f.game.state.cell, 49);
    EXPECT_TRUE(f.game.window.Timer1.enabled);
    int nestedTicks = 0;
    // Called while the box is open. The player must still stand on the exit and the old level
    // still show, so the move to the next level comes after the box is closed.
    f.shell.whileOpen = [&](const testing::Box& box) {
        EXPECT_EQ(box.text, "Уровень пройден!");
        EXPECT_EQ(box.title, "Выход");
        EXPECT_EQ(box.style, BoxStyle::Warning);
        EXPECT_EQ(f.playerAt(), playerPlace(49));
        EXPECT_EQ(f.game.window.Label2.caption, "1");
        // The counter lives outside the lambda, so if a nested tick opened another box, the ticks
        // would still end at five in total.
        for (; nestedTicks < 5; ++nestedTicks)
            tick(f.game);
    };

    tick(f.game);
    EXPECT_TRUE(f.game.window.Timer1.enabled) << "until a tick finds the player off the exit";
    // The first tick moved the player back to cell 1; this one finds them there and turns the
    // timer off.
    tick(f.game);
    EXPECT_FALSE(f.game.window.Timer1.enabled);

    EXPECT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(nestedTicks, 5);
    EXPECT_EQ(f.game.state.level, 2);
    EXPECT_EQ(f.game.window.Label2.caption, "2");
    EXPECT_EQ(f.game.state.lives, 3);
    EXPECT_EQ(f.game.window.life.caption, "3");
    EXPECT_EQ(f.game.state.cell, 1);
    EXPECT_EQ(f.playerAt(), playerPlace(1));
    EXPECT_TRUE(f.game.window.igrok.visible);
    EXPECT_TRUE(f.game.window.exit1.visible);
    EXPECT_THAT(f.shownMines(), ElementsAre());
    EXPECT_TRUE(f.game.window.rmin.visible);
    // The clock is not chosen here, so the expected word is worked out from the mines actually
    // drawn.
    bool nearStart = false;
    for (auto mine : f.game.state.mines)
        nearStart = nearStart || mine == 2 || mine == 8;
    EXPECT_EQ(f.game.window.rmin.caption, nearStart ? "Есть" : "Нет") << "the word is the start cell's";
}

TEST(LevelCompletion, BeforeAnyNewGameShowsThePlayIncludingTheProximityLabels)
{
    GameFixture f;
    // Puts the player on the exit without newGame, so the labels are still as the window began and
    // the level goes from 0 to 1.
    f.game.state.cell = 49;
    tick(f.game);
    const GameWindow& w = f.game.window;
    for (const Label* label : {&w.Label1, &w.Label2, &w.Label3, &w.Label4, &w.life, &w.rmin})
        EXPECT_TRUE(label->visible);
    EXPECT_EQ(f.game.state.level, 1);
}

TEST(LevelCompletion, TheLevelStopsAtTheTopOfItsRange)
{
    GameFixture f;
    // One more in 16 bits would wrap to -32768, so the level must stay at 32767 while the rest of
    // the completion still runs.
    f.game.state.level = INT16_MAX;
    f.game.state.cell = 49;
    tick(f.game);
    EXPECT_EQ(f.game.state.level, INT16_MAX);
    EXPECT_EQ(f.game.window.Label2.caption, "32767");
}

}  // namespace
}  // namespace trempal
