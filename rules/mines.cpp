// Laying the mines of a level: seven independent draws seeded from the clock, then their pictures' places.
#include "rules/game.h"

#include "rules/field.h"

#include <bit>
#include <cmath>
#include <random>

namespace trempal {

void drawMines(GameState& state, float secondsSinceMidnight)
{
    // A fresh seed from the clock at every call; the fraction of a second makes two draws in one second differ.
    std::mt19937 generator(std::bit_cast<std::uint32_t>(secondsSinceMidnight));
    for (auto mine : kMines) {
        // A 32-bit value over 2^32 lies in [0, 1) and times 48 stays exact in a double, so 48 never comes up.
        const double r = static_cast<double>(generator()) / 4294967296.0;
        state.*mine = static_cast<std::int16_t>(std::floor(r * 48));
    }
}

void placeMinePictures(const GameState& state, GameWindow& window)
{
    for (std::size_t i = 0; i < std::size(kMines); ++i) {
        const int cell = state.*kMines[i];
        // A mine of 0 lies in no cell, so its picture has nowhere to go and stays where it stood.
        if (cell < kStartCell || cell >= kExitCell)
            continue;
        Picture& picture = window.*kMinePictures[i];
        const Place place = minePlace(cell);
        picture.left = place.left;
        picture.top = place.top;
    }
}

}  // namespace trempal
