// A shortest way round the mines across the field, for every player the tests have: the monkeys take its first
// arrow, and the end-to-end scripts ask game_facts for it whole.
#pragma once

#include "rules/field.h"

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace trempal::testing {

// The arrows in the order of their virtual-key codes, as xdotool and the scripts name them.
inline constexpr const char* kArrowNames[] = {"Left", "Up", "Right", "Down"};

// The cell an arrow leads to from `cell`, or 0 where it would leave the field.
constexpr int cellBeyond(int cell, int arrow)
{
    switch (arrow) {
    case 0: return columnOf(cell) > 0 ? cell - 1 : 0;
    case 1: return rowOf(cell) > 0 ? cell - kColumns : 0;
    case 2: return columnOf(cell) < kColumns - 1 ? cell + 1 : 0;
    default: return rowOf(cell) < kRows - 1 ? cell + kColumns : 0;
    }
}

struct Stride {
    int arrow;  // 0 to 3: Left, Up, Right, Down
    int cell;   // where it lands
    friend bool operator==(const Stride&, const Stride&) = default;
};

// A shortest way of one stride or more from `from` to any of `targets`, over cells without a mine but for the
// target it ends on, which may hold one; `from` itself is never its end. Empty when there is none. Of ways equally
// short it takes the one whose first arrows come first in code order.
inline std::vector<Stride> shortestWay(int from, std::span<const int> targets, std::span<const std::int16_t> mines)
{
    if (from < kStartCell || from > kExitCell)
        return {};
    std::array<bool, kExitCell + 1> mined{}, target{};
    for (auto mine : mines)
        if (mine >= kStartCell && mine <= kExitCell)
            mined[mine] = true;
    for (int t : targets)
        if (t >= kStartCell && t <= kExitCell)
            target[t] = true;
    // The arrow that first reached each cell and the cell it was taken from; -1 for a cell not reached yet.
    std::array<int, kExitCell + 1> arrowTo, previous;
    arrowTo.fill(-1);
    previous.fill(-1);
    std::deque<int> queue{from};
    previous[from] = from;
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        if (cell != from && target[cell]) {
            std::vector<Stride> way;
            for (int at = cell; at != from; at = previous[at])
                way.insert(way.begin(), Stride{arrowTo[at], at});
            return way;
        }
        for (int arrow = 0; arrow < 4; ++arrow) {
            const int n = cellBeyond(cell, arrow);
            if (n && previous[n] < 0 && (target[n] || !mined[n])) {
                arrowTo[n] = arrow;
                previous[n] = cell;
                queue.push_back(n);
            }
        }
    }
    return {};
}

}  // namespace trempal::testing
