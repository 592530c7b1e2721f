// How a monkey player finds the exit: the first arrow of a shortest way round the mines from the player's cell.
#pragma once

#include "rules/field.h"
#include "rules/game.h"

#include <array>
#include <deque>
#include <optional>

namespace trempal::testing {

// 0 to 3 for Left, Up, Right and Down, the order of their virtual-key codes; nothing when no way is left.
inline std::optional<int> guidedArrow(const GameState& state, const GameWindow& window)
{
    const auto from = cellAt(window.igrok.left, window.igrok.top);
    if (!from)
        return std::nullopt;
    std::array<bool, kExitCell + 1> mined{};
    for (auto mine : state.mines)
        mined[mine] = true;
    const auto next = [](int cell, int arrow) -> int {
        switch (arrow) {
        case 0: return columnOf(cell) > 0 ? cell - 1 : 0;
        case 1: return rowOf(cell) > 0 ? cell - kColumns : 0;
        case 2: return columnOf(cell) < kColumns - 1 ? cell + 1 : 0;
        default: return rowOf(cell) < kRows - 1 ? cell + kColumns : 0;
        }
    };
    std::array<int, kExitCell + 1> distance;
    distance.fill(-1);
    std::deque<int> queue{kExitCell};
    distance[kExitCell] = 0;
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        for (int arrow = 0; arrow < 4; ++arrow) {
            const int n = next(cell, arrow);
            if (n && !mined[n] && distance[n] < 0) {
                distance[n] = distance[cell] + 1;
                queue.push_back(n);
            }
        }
    }
    for (int arrow = 0; arrow < 4; ++arrow) {
        const int n = next(*from, arrow);
        if (n && distance[n] >= 0 && (distance[*from] < 0 || distance[n] < distance[*from]))
            return arrow;
    }
    return std::nullopt;
}

}  // namespace trempal::testing
