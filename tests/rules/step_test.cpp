// A key press: the move, the cell, the proximity word, the mines hit, and the end of a game it may bring.
#include "support/game_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trempal {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::GameFixture;

// Drives the game's rules without a display: a test sets mines, lives and the player's cell on a
// GameFixture, calls step, gameOver, newGame or tick, and reads back the state, the window's
// captions and pictures, the boxes shown and the records offered. Cells count from 1 at the start
// to 49 at the exit in rows of seven, so an arrow changes the cell by 1 or 7. A step works on
// three things that can differ afterwards: the cell in the state, the place of the player's
// picture, and the outcome that tells what happened.
constexpr int kLetterA = 'A';
constexpr int kEnter = 13;

// One key press and what it leaves. `cell` and `standsOn` are separate because a hit splits them:
// stepping right from 1 onto a mine in 2 leaves the state's cell at 2 while the player's picture
// is back on 1.
struct StepCase {
    const char* what;
    int key;
    int from;
    // A mine's cell, or 0 for a mine that is not on the field.
    std::array<std::int16_t, 7> mines;
    std::int16_t lives;
    // what the step leaves
    int cell;
    std::string_view word;
    std::int16_t livesAfter;
    // Numbers of the mine pictures made visible, counted from 1: mines {0, 8, 0, 0, 0, 0, 8} hit
    // in cell 8 give 2 and 7.
    std::vector<int> shown;
    int standsOn;
};

// GoogleTest finds this by its name and argument type, and prints the case's description instead
// of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, LeaveCellWordLivesAndPlace)
{
    const StepCase& c = GetParam();
    GameFixture f;
    f.setMines(c.mines);
    f.game.state.lives = c.lives;
    f.putPlayerOn(c.from);

    step(f.game, c.key);

    EXPECT_EQ(f.game.state.cell, c.cell);
    EXPECT_EQ(f.game.window.rmin.caption, c.word);
    EXPECT_EQ(f.game.state.lives, c.livesAfter);
    EXPECT_THAT(f.shownMines(), ElementsAreArray(c.shown));
    EXPECT_EQ(f.playerAt(), playerPlace(c.standsOn));
    // No case here takes the last life, so a box would mean a game over that should not have come.
    EXPECT_TRUE(f.shell.boxes.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, Steps, ::testing::Values(
    StepCase{"right, mine above the new cell", vk::Right, 9, {3, 0, 0, 0, 0, 0, 0}, 5, 10, "Есть", 5, {}, 10},
    StepCase{"left on the start cell stays", vk::Left, 1, {0, 0, 0, 0, 0, 0, 0}, 5, 1, "Нет", 5, {}, 1},
    StepCase{"up on the top row stays", vk::Up, 4, {0, 0, 0, 0, 0, 0, 11}, 5, 4, "Есть", 5, {}, 4},
    StepCase{"down past the bottom stays", vk::Down, 45, {0, 0, 0, 0, 0, 0, 0}, 5, 45, "Нет", 5, {}, 45},
    StepCase{"right past the edge stays", vk::Right, 14, {0, 0, 0, 0, 0, 0, 0}, 5, 14, "Нет", 5, {}, 14},
    StepCase{"a letter moves nothing but tests again", kLetterA, 25, {18, 0, 0, 0, 0, 0, 0}, 5, 25, "Есть", 5, {}, 25},
    StepCase{"down lands below", vk::Down, 25, {0, 0, 0, 0, 0, 0, 39}, 5, 32, "Есть", 5, {}, 32},
    StepCase{"onto the exit: no word even beside a mine", vk::Right, 48, {42, 0, 0, 0, 0, 0, 0}, 5, 49, "Нет", 5, {}, 49},
    StepCase{"onto 42 with a mine in 41", vk::Down, 35, {41, 0, 0, 0, 0, 0, 0}, 5, 42, "Есть", 5, {}, 42},
    StepCase{"onto 48 with a mine in 41", vk::Right, 47, {41, 0, 0, 0, 0, 0, 0}, 5, 48, "Есть", 5, {}, 48},
    StepCase{"a mine in the start cell is never announced", vk::Right, 1, {1, 0, 0, 0, 0, 0, 0}, 5, 2, "Нет", 5, {}, 2},
    StepCase{"a mine in the start cell hits every step ending there", kEnter, 1, {0, 0, 0, 0, 1, 0, 0}, 5, 1, "Нет", 4, {5}, 1},
    StepCase{"a hit shows the mine and sends the player to start", vk::Right, 1, {0, 0, 2, 3, 0, 0, 0}, 5, 2, "Есть", 4, {3}, 1},
    StepCase{"two mines in one cell cost two lives", vk::Down, 1, {0, 8, 0, 0, 0, 0, 8}, 3, 8, "Нет", 1, {2, 7}, 1},
    StepCase{"a mine of 0 is never hit nor announced", vk::Left, 2, {0, 0, 0, 0, 0, 0, 0}, 5, 1, "Нет", 5, {}, 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST(Step, LastLifeLostEndsTheGameWithTheBoxBeforeAnythingIsReset)
{
    GameFixture f;
    f.setMines({0, 0, 0, 9, 0, 0, 0});
    f.game.state.lives = 1;
    f.game.state.level = 3;
    f.table.stored = 2;
    f.putPlayerOn(8);
    // Shown beforehand, so that finding them hidden after the step proves the game over hid them.
    f.game.window.exit1.visible = f.game.window.igrok.visible = true;
    // Runs while the box is up, which is the only moment to see that the hit is already counted
    // and shown but the player, the pictures and the lives are not yet reset.
    f.shell.whileOpen = [&](const testing::Box& box) {
        EXPECT_EQ(box.text, "GAME OVER");
        EXPECT_EQ(box.title, "Конец игры");
        EXPECT_EQ(box.style, BoxStyle::Warning);
        EXPECT_EQ(f.playerAt(), playerPlace(8)) << "still where it stepped from";
        EXPECT_TRUE(f.game.window.igrok.visible);
        EXPECT_THAT(f.shownMines(), ElementsAre(4));
        EXPECT_EQ(f.game.window.life.caption, "0");
    };

    step(f.game, vk::Right);

    // Also proves that the checks inside whileOpen ran at all.
    ASSERT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(f.playerAt(), playerPlace(1));
    EXPECT_FALSE(f.game.window.igrok.visible);
    EXPECT_FALSE(f.game.window.exit1.visible);
    EXPECT_THAT(f.shownMines(), ElementsAre());
    EXPECT_EQ(f.game.state.lives, 3);
    EXPECT_EQ(f.game.window.life.caption, "0") << "the label keeps the count the game ended on";
    EXPECT_EQ(f.game.window.Label2.caption, "3");
    EXPECT_EQ(f.game.state.cell, 9) << "the game over leaves the cell and the mines";
    EXPECT_EQ(f.game.state.mines[3], 9);
    // Read from the table, whose level 2 is below the 3 reached; that is why 3 is offered on the
    // next line.
    EXPECT_EQ(f.game.state.bestLevel, 2);
    EXPECT_THAT(f.table.offered, ElementsAre(3));
}

TEST(Step, TwoMinesOnTheLastLifeEndTheGameToo)
{
    GameFixture f;
    f.setMines({0, 0, 2, 0, 0, 2, 0});
    f.game.state.lives = 1;
    f.putPlayerOn(1);

    step(f.game, vk::Right);

    EXPECT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(f.game.state.lives, 3);
    // Both mines in cell 2 cost a life, 1 - 2 = -1, so the end of the game must cover counts below
    // 0 and still open a single box.
    EXPECT_EQ(f.game.window.life.caption, "-1");
}

TEST(Step, TheFirstKeyOfARunEndsInAGameOver)
{
    GameFixture f;
    f.table.stored = 1;

    // No game was started, so lives are 0 and no mine is placed: the move from 1 to 8 hits
    // nothing, and the game over comes from the empty count of lives alone.
    step(f.game, vk::Down);

    EXPECT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(f.game.state.cell, 8);
    EXPECT_EQ(f.game.state.lives, 3);
    EXPECT_EQ(f.playerAt(), playerPlace(1));
    EXPECT_FALSE(f.game.window.igrok.visible);
    EXPECT_TRUE(f.table.offered.empty()) << "level 0 beats no stored level";
}

TEST(GameOver, OffersTheLevelOnlyWhenItBeatsTheStoredOne)
{
    // Each pair is the stored level and whether level 3 is offered over it. An equal level is not
    // enough, and the comparison is signed, so 3 beats a stored -4.
    const std::pair<std::int16_t, bool> cases[] = {{2, true}, {3, false}, {5, false}, {-4, true}};
    for (const auto& [stored, offered] : cases) {
        GameFixture f;
        f.game.state.level = 3;
        f.table.stored = stored;
        gameOver(f.game);
        EXPECT_EQ(f.table.offered.size(), offered ? 1u : 0u) << "stored " << stored;
    }
}

TEST(Start, EveryVariableIsZeroAndOnlyTheFieldShows)
{
    GameFixture f;
    const GameState& s = f.game.state;
    EXPECT_EQ(s.mines, (std::array<std::int16_t, 7>{}));
    EXPECT_EQ(s.posX, 0);
    EXPECT_EQ(s.posY, 0);
    EXPECT_EQ(s.cell, 0);
    EXPECT_EQ(s.lives, 0);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.bestLevel, 0);
    EXPECT_EQ(s.winnerLevel, 0);
    EXPECT_EQ(s.winnerName, "");

    const GameWindow& w = f.game.window;
    for (const Label* label : {&w.rmin, &w.Label4, &w.life, &w.Label3, &w.Label2, &w.Label1})
        EXPECT_FALSE(label->visible) << label->caption;
    for (const Picture& picture : w.minePictures)
        EXPECT_FALSE(picture.visible);
    EXPECT_FALSE(w.igrok.visible);
    EXPECT_FALSE(w.exit1.visible);
    EXPECT_TRUE(w.Image1.visible);
    EXPECT_EQ(w.rmin.caption, "");
    EXPECT_EQ(w.life.caption, "0");
    EXPECT_EQ(w.Label2.caption, "0");
    EXPECT_EQ(w.Label1.caption, "Уровень  -");
    // The picture already stands on the start cell although the state's cell is still 0.
    EXPECT_EQ(f.playerAt(), playerPlace(1));
    EXPECT_EQ(w.exit1.left, 4260);
    EXPECT_EQ(w.exit1.top, 4025);
    EXPECT_EQ(w.minePictures[2].left, 1320);
    EXPECT_EQ(w.minePictures[2].top, 1580);
}

}  // namespace
}  // namespace trempal

namespace trempal {
namespace {

TEST(Step, TellsWhatItDidInTheValuesTheScreenNowShows)
{
    struct Case {
        const char* what;
        int key;
        int from;
        std::array<std::int16_t, 7> mines;
        std::int16_t lives;
        bool smiley, labels;  // shown, as in a game; after a game over the smiley alone is hidden
        // Fields left out of the initializer keep their defaults, so each case also demands that
        // nothing else is told.
        Outcome told;
    };
    // The wall case goes left from 8, the first cell of the second row, and must not wrap round to
    // 7. A place is told only when the smiley moved: hitting a mine on the start while pushing
    // against the wall tells the hit and the lives, but neither a wall nor a place.
    const Case cases[] = {
        {"a move", vk::Right, 9, {3}, 5, true, true, {.word = "Есть", .smiley = 10}},
        {"the wall", vk::Left, 8, {}, 5, true, true, {.wall = true, .word = "Нет"}},
        {"a key that is no arrow stays, and is no wall", kLetterA, 8, {}, 5, true, true, {.word = "Нет"}},
        {"a mine: the lives, the word of its cell, and back on the start", vk::Down, 2, {9, 16}, 5, true, true,
         {.hit = true, .lives = 4, .word = "Есть", .smiley = 1}},
        {"a mine on the start hit by the wall: a mine, no wall, no move", vk::Up, 1, {1}, 5, true, true,
         {.hit = true, .lives = 4, .word = "Нет"}},
        {"the last life: the game in play ends", vk::Down, 2, {9}, 1, true, true,
         {.hit = true, .gameOver = true, .lives = 0, .word = "Нет"}},
        {"the exit", vk::Right, 48, {}, 5, true, true, {.word = "Нет", .smiley = kExitCell}},
        {"after a game over, with the smiley hidden: the word alone", vk::Right, 9, {3}, 3, false, true, {.word = "Есть"}},
        {"before any game: a game over that ends no game in play", vk::Right, 1, {}, 0, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        f.setMines(c.mines);
        f.game.state.lives = c.lives;
        f.putPlayerOn(c.from);
        // What is visible decides what is told. A hidden smiley has no place to tell, and hidden
        // labels have no word, so the last case tells nothing although its step brings a game
        // over.
        f.game.window.igrok.visible = c.smiley;
        f.game.window.rmin.visible = c.labels;
        step(f.game, c.key);
        const Outcome& o = f.game.outcome;
        EXPECT_EQ(o.newGame, c.told.newGame);
        EXPECT_EQ(o.hit, c.told.hit);
        EXPECT_EQ(o.wall, c.told.wall);
        EXPECT_EQ(o.gameOver, c.told.gameOver);
        EXPECT_EQ(o.level, c.told.level);
        EXPECT_EQ(o.lives, c.told.lives);
        EXPECT_EQ(o.word, c.told.word);
        EXPECT_EQ(o.smiley, c.told.smiley);
    }
}

TEST(Step, ANewGameAndANewLevelTellTheirLevelWordAndTheStart)
{
    GameFixture f;
    newGame(f.game);
    // Taken from the window, since this test does not choose where the new game lays its mines.
    const std::string_view word = f.game.window.rmin.caption;
    EXPECT_TRUE(f.game.outcome.newGame);
    EXPECT_EQ(f.game.outcome.level, 1);
    EXPECT_EQ(f.game.outcome.lives, 5);
    EXPECT_EQ(f.game.outcome.word, word);
    EXPECT_EQ(f.game.outcome.smiley, kStartCell);

    f.game.outcome = {};
    // Puts the player one step before the exit with no mines on the field, so the step onto 49
    // cannot cost a life or end the game.
    f.putPlayerOn(48);
    f.setMines({});
    step(f.game, vk::Right);
    // Cleared again after the step, so whatever is told below comes from tick, which is what moves
    // the game on to level 2.
    f.game.outcome = {};
    tick(f.game);
    EXPECT_FALSE(f.game.outcome.newGame);
    EXPECT_EQ(f.game.outcome.level, 2);
    EXPECT_EQ(f.game.outcome.lives, std::nullopt) << "a level keeps its lives, and says nothing of them";
    EXPECT_EQ(f.game.outcome.word, f.game.window.rmin.caption);
    EXPECT_EQ(f.game.outcome.smiley, kStartCell);
}

}  // namespace
}  // namespace trempal
