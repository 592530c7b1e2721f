// The 7 × 7 field: cell numbers, where the player and mine pictures stand on a cell, and which cells are next to one.
#pragma once

#include "core/windows.h"

#include <array>
#include <cstdint>
#include <optional>

namespace trempal {

inline constexpr int kColumns = 7;
inline constexpr int kRows = 7;
inline constexpr std::int16_t kStartCell = 1;
inline constexpr std::int16_t kExitCell = kColumns * kRows;
inline constexpr Twips kPitch = 500;

struct Place {
    Twips left, top;
    friend constexpr bool operator==(Place, Place) = default;
};

// Where the player picture stands on the top-left cell, its place at start; every other cell is a whole number of
// pitches away.
inline constexpr Place kStartPlace{kPlayerAtStart.left, kPlayerAtStart.top};
inline constexpr Place kLastPlace{kStartPlace.left + kPitch * (kColumns - 1),
                                  kStartPlace.top + kPitch * (kRows - 1)};
// A mine picture stands this far right of and below the player's place on its cell.
inline constexpr Place kMineOffset{60, 55};

constexpr int columnOf(int cell) { return (cell - 1) % kColumns; }
constexpr int rowOf(int cell) { return (cell - 1) / kColumns; }

constexpr Place playerPlace(int cell)
{
    return {kStartPlace.left + kPitch * columnOf(cell), kStartPlace.top + kPitch * rowOf(cell)};
}

// The exit picture never moves: it stands where the player stands on the exit cell.
static_assert(playerPlace(kExitCell) == Place{kExitAtStart.left, kExitAtStart.top});

constexpr Place minePlace(int cell)
{
    const Place p = playerPlace(cell);
    return {p.left + kMineOffset.left, p.top + kMineOffset.top};
}

// The cell whose player place is exactly (left, top); a place off the lattice is no cell at all.
constexpr std::optional<std::int16_t> cellAt(Twips left, Twips top)
{
    const Twips dx = left - kStartPlace.left;
    const Twips dy = top - kStartPlace.top;
    const bool onLattice = dx % kPitch == 0 && dy % kPitch == 0;
    const bool inField = dx >= 0 && dy >= 0 && dx <= kLastPlace.left - kStartPlace.left &&
                         dy <= kLastPlace.top - kStartPlace.top;
    if (!onLattice || !inField)
        return std::nullopt;
    return static_cast<std::int16_t>(dy / kPitch * kColumns + dx / kPitch + 1);
}

// The cells whose mines the proximity word reports for a player on `cell`: left, right, above and below,
// but never the start or the exit cell, and nothing at all on the exit itself. Unused slots hold 0.
constexpr std::array<int, 4> neighbours(int cell)
{
    std::array<int, 4> out{};
    if (cell < kStartCell || cell >= kExitCell)
        return out;
    std::size_t n = 0;
    const auto add = [&](int c) {
        if (c != kStartCell && c != kExitCell)
            out[n++] = c;
    };
    if (rowOf(cell) > 0)
        add(cell - kColumns);
    if (rowOf(cell) < kRows - 1)
        add(cell + kColumns);
    if (columnOf(cell) > 0)
        add(cell - 1);
    if (columnOf(cell) < kColumns - 1)
        add(cell + 1);
    return out;
}

}  // namespace trempal
