// The rules' share of the game's events, each timed alone: a step, a tick of the exit check, a new game.
#include "support/game_fixture.h"

#include <benchmark/benchmark.h>

namespace trempal {
namespace {

using testing::GameFixture;

// A game under way with its mines in the second row from the bottom, far from the player's walk along the top,
// so every step is the common one: no mine, no game over, no box.
struct GameUnderWay : GameFixture {
    GameUnderWay()
    {
        newGame(game);
        setMines({36, 37, 38, 39, 40, 41, 42});
        placeMinePictures(game.state, game.window);
    }
};

void stepAlongTheTop(benchmark::State& state)
{
    GameUnderWay g;
    int key = vk::Right;
    for (auto _ : state) {
        step(g.game, key);
        key = key == vk::Right ? vk::Left : vk::Right;
        benchmark::DoNotOptimize(g.game.state.cell);
    }
    if (g.game.state.lives != 5 || g.game.state.cell > 2)
        state.SkipWithError("the walk left the top row or lost a life");
}
BENCHMARK(stepAlongTheTop);

// The timer runs only while the player stands on the exit; its every tick but the completing one finds him off it.
void tickOffTheExit(benchmark::State& state)
{
    GameUnderWay g;
    for (auto _ : state) {
        g.game.window.Timer1.enabled = true;
        tick(g.game);
        benchmark::DoNotOptimize(g.game.window.Timer1.enabled);
    }
    if (g.game.window.Timer1.enabled || !g.shell.boxes.empty())
        state.SkipWithError("the tick did not stop the timer, or completed a level");
}
BENCHMARK(tickOffTheExit);

void newGameFromTheMenu(benchmark::State& state)
{
    GameUnderWay g;
    for (auto _ : state) {
        // A new clock reading each time, as the player's F2 would bring, so each game draws its own mines.
        g.shell.clock += 0.37;
        newGame(g.game);
        benchmark::DoNotOptimize(g.game.state.mines[6]);
    }
}
BENCHMARK(newGameFromTheMenu);

}  // namespace
}  // namespace trempal
