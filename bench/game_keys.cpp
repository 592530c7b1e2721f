// The game's key presses for callgrind to count: the real Qt windows and session, on the tests' platform, whose
// mines the walk never meets.
#include "game_walk.h"
#include "key_presses.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    trempal::testing::QtGame<> g;
    trempal::bench::startWalkableGame(g);
    if (const int status = trempal::bench::walk(g.window(), argc, argv))
        return status;
    if (!trempal::bench::walkedSafely(g)) {
        std::fprintf(stderr, "game_keys: the walk left the top row or lost a life\n");
        return 1;
    }
    return 0;
}
