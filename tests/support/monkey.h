// What both monkey players share: their settings from the environment, a one-line view of the game, the name a
// reader takes back, and how they find the exit.
#pragma once

#include "rules/field.h"
#include "session/session.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <sstream>
#include <string>

namespace trempal::testing {

inline long fromEnvironment(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// What a player can see of the game at one moment, in one line: equal lines mean nothing has changed.
inline std::string describe(Session& session, bool withMinePictures = true)
{
    const GameState& s = session.game().state;
    const GameWindow& w = session.game().window;
    const RecordWindows& r = session.records();
    std::ostringstream out;
    out << "cell " << s.cell << ", lives " << s.lives << ", level " << s.level << ", best " << s.bestLevel
        << ", pos (" << s.posX << ',' << s.posY << "), mines";
    for (auto mine : s.mines)
        out << ' ' << mine;
    out << ", igrok (" << w.igrok.left << ',' << w.igrok.top << (w.igrok.visible ? " shown" : " hidden")
        << "), exit " << (w.exit1.visible ? "shown" : "hidden");
    if (withMinePictures) {
        out << ", mine pictures ";
        for (const Picture& p : w.minePictures)
            out << (p.visible ? '+' : '-');
    }
    out << ", rmin '" << w.rmin.caption << "', life '" << w.life.caption << "', Label2 '" << w.Label2.caption
        << "', tabl " << (r.tabl.window ? (r.tabl.visible ? "shown" : "hidden") : "absent") << ", tabl2 "
        << (r.tabl2.window ? (r.tabl2.visible ? "shown" : "hidden") : "absent");
    return out.str();
}

// A name as a reader takes it back: leading blanks are not part of a text item.
inline std::string readBack(const std::string& name)
{
    const auto first = name.find_first_not_of(" \t");
    return first == std::string::npos ? "" : name.substr(first);
}

// The first arrow of a shortest way round the mines from the player's cell to the exit: 0 to 3 for Left, Up,
// Right and Down, in the order of their virtual-key codes; nothing when no way is left.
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
