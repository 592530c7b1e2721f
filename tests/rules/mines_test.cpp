// Laying mines: seven independent draws from 0 to 47 seeded from the clock, and where each picture goes.
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace trempal {
namespace {

using testing::GameFixture;

// Draws into a fresh state, so nothing of an earlier draw can carry over into the result.
std::array<std::int16_t, 7> draw(float seconds)
{
    GameState s;
    drawMines(s, seconds);
    return s.mines;
}

TEST(DrawMines, OverManySeedsEveryValueFrom0To47ComesUpAndNothingElse)
{
    // The index is the mine's value, 0 to 47; the range checks below come before it is used as
    // one.
    std::array<int, 48> seen{};
    bool repeated = false;
    // Every clock reading of a day at 10 ms steps, as a float, is a seed a player can meet.
    for (int centis = 0; centis < 8640000; centis += 37) {
        const auto mines = draw(static_cast<float>(centis) / 100.0f);
        for (auto m : mines) {
            ASSERT_GE(m, 0);
            ASSERT_LE(m, 47);
            ++seen[static_cast<std::size_t>(m)];
        }
        // A set drops equal values, so a smaller size than seven means that some value came up
        // twice.
        repeated = repeated || std::set<std::int16_t>(mines.begin(), mines.end()).size() < mines.size();
    }
    for (std::size_t v = 0; v < seen.size(); ++v)
        EXPECT_GT(seen[v], 0) << v;
    EXPECT_TRUE(repeated) << "draws are independent, so a value can come up twice in one level";
    // Uniform: each value close to 1/48 of all draws.
    const double total = 7.0 * (8640000 / 37 + 1);
    for (int count : seen)
        EXPECT_NEAR(count / total, 1.0 / 48, 0.002);
}

// Equal seeds must repeat the draw, which lets other tests choose their mines by choosing a clock.
// A quarter of a second must already change it, so the fraction is not cut off.
TEST(DrawMines, TheSameClockGivesTheSameMinesAndAFractionOfASecondOthers)
{
    EXPECT_EQ(draw(3600.5f), draw(3600.5f));
    EXPECT_NE(draw(3600.5f), draw(3600.75f));
    EXPECT_NE(draw(3600.0f), draw(3601.0f));
}

TEST(PlaceMinePictures, EachPictureGoesToItsMinesCellAndA0StaysPut)
{
    GameFixture f;
    // One mine for each case of interest: 0, the start cell, its two neighbours, the middle cell
    // 25, and the top values 47 and 48.
    f.setMines({0, 1, 2, 8, 25, 47, 48});
    placeMinePictures(f.game.state, f.game.window);
    const GameWindow& w = f.game.window;
    EXPECT_EQ((Place{w.minePictures[0].left, w.minePictures[0].top}), (Place{1320, 2580})) << "a mine of 0 keeps the picture's place";
    EXPECT_EQ((Place{w.minePictures[1].left, w.minePictures[1].top}), (Place{1320, 1080})) << "a mine of 1 is drawn on the start cell";
    EXPECT_EQ((Place{w.minePictures[2].left, w.minePictures[2].top}), (Place{1820, 1080}));
    EXPECT_EQ((Place{w.minePictures[3].left, w.minePictures[3].top}), (Place{1320, 1580}));
    EXPECT_EQ((Place{w.minePictures[4].left, w.minePictures[4].top}), (Place{2820, 2580}));
    EXPECT_EQ((Place{w.minePictures[5].left, w.minePictures[5].top}), (Place{3320, 4080}));
    EXPECT_EQ((Place{w.minePictures[6].left, w.minePictures[6].top}), (Place{3820, 4080}));
    EXPECT_TRUE(f.shownMines().empty()) << "placing shows nothing";

    // Run after a real placement, to tell "stays where it is" from "returns to where it began":
    // the fifth picture must still be on cell 25.
    f.setMines({0, 0, 0, 0, 0, 0, 0});
    placeMinePictures(f.game.state, f.game.window);
    EXPECT_EQ((Place{w.minePictures[4].left, w.minePictures[4].top}), (Place{2820, 2580})) << "a 0 keeps the last placement";
}

}  // namespace
}  // namespace trempal
