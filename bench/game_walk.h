// A game under way in the real Qt windows whose mines lie in the second row from the bottom, far from a walk
// along the top: every step is the common one, with no mine, no game over and no box.
#pragma once

#include "support/qt_game.h"

namespace trempal::bench {

inline void startWalkableGame(testing::QtGame<>& g)
{
    g.session.handle(event::Menu{Command::NewGame});
    g.state().mines = {36, 37, 38, 39, 40, 41, 42};
    placeMinePictures(g.state(), g.values());
    g.session.present();
}

// Whether the walk stayed on the top row's first cells with every life.
inline bool walkedSafely(testing::QtGame<>& g) { return g.state().lives == 5 && g.state().cell <= 2; }

}  // namespace trempal::bench
