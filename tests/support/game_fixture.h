// A game in the fake shell, with a winners' table whose stored level a test sets, and helpers to read it.
#pragma once

#include "rules/field.h"
#include "rules/game.h"
#include "support/fake_shell.h"

#include <array>
#include <vector>

namespace trempal::testing {

class FakeTable : public WinnersTable {
public:
    std::int16_t stored = 100;
    std::vector<std::int16_t> offered;
    std::int16_t storedLevel() override { return stored; }
    void offerRecord(std::int16_t level) override { offered.push_back(level); }
};

struct GameFixture {
    FakeShell shell;
    FakeTable table;
    Game game{shell, table};

    void setMines(const std::array<std::int16_t, 7>& mines)
    {
        game.state.mines = mines;
    }
    void putPlayerOn(int cell)
    {
        game.window.igrok.left = playerPlace(cell).left;
        game.window.igrok.top = playerPlace(cell).top;
    }
    Place playerAt() const { return {game.window.igrok.left, game.window.igrok.top}; }
    // Which of m1 … m7 are shown, as their numbers.
    std::vector<int> shownMines() const
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < game.window.minePictures.size(); ++i)
            if (game.window.minePictures[i].visible)
                out.push_back(static_cast<int>(i) + 1);
        return out;
    }
};

}  // namespace trempal::testing
