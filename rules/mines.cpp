// Laying the mines of a level: seven independent draws seeded from the clock, then their pictures' places.
#include "rules/game.h"

#include "rules/field.h"

#include <bit>
#include <cmath>

namespace trempal {
namespace {

// SplitMix64: a fresh seed costs nothing, unlike a Mersenne twister's 2.5 KB of state, and seven draws need no more.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_(seed) {}

    // Uniform in [0, 1): a 32-bit value over 2^32 is exact in a double, and so is that times 48.
    double next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        return static_cast<double>(z >> 32) / 4294967296.0;
    }

private:
    std::uint64_t state_;
};

}  // namespace

void drawMines(GameState& state, float secondsSinceMidnight)
{
    // A fresh seed from the clock at every call; the fraction of a second makes two draws in one second differ.
    Generator generator(std::bit_cast<std::uint32_t>(secondsSinceMidnight));
    // The floor of r × 48 for r below 1 never reaches 48.
    for (std::int16_t& mine : state.mines)
        mine = static_cast<std::int16_t>(std::floor(generator.next() * 48));
}

void placeMinePictures(const GameState& state, GameWindow& window)
{
    for (std::size_t i = 0; i < state.mines.size(); ++i) {
        const int cell = state.mines[i];
        // A mine of 0 lies in no cell, so its picture has nowhere to go and stays where it stood.
        if (cell < kStartCell || cell >= kExitCell)
            continue;
        Picture& picture = window.minePictures[i];
        const Place place = minePlace(cell);
        picture.left = place.left;
        picture.top = place.top;
    }
}

}  // namespace trempal
