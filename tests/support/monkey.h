// What both monkey players share: their settings from the environment, a one-line view of the game, the name a
// reader takes back, how they find the exit, the run of a seeded stream and the ladder of chances of what a player
// does next.
#pragma once

#include "rules/field.h"
#include "session/session.h"
#include "support/way.h"

#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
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
    const int exit[] = {kExitCell};
    const std::vector<Stride> way = shortestWay(*from, exit, state.mines);
    if (way.empty())
        return std::nullopt;
    return way.front().arrow;
}

// What a player does next; the front end's monkey plays each through its widgets, the headless one as events.
enum class Move {
    Key, Tick, RealTime, DoubleClickExit, DoubleClickAnywhere, NewGame, WinnerView, ResetTable, About,
    EnterName, StoreRecord, CloseRecordEntry, HideWinner, CloseWinnerView,
};

// The run of a seeded player: its stream, the event it is at and the last few, and the first invariant it found
// broken, told with the seed and the count of events that play it again.
class MonkeyRun {
public:
    const std::string& failure() const { return failure_; }

protected:
    explicit MonkeyRun(unsigned long seed) : seed_(seed), random_(seed) {}
    virtual ~MonkeyRun() = default;
    // What a player sees now, for a failure's report.
    virtual std::string now() = 0;

    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return roll(100) < percent; }

    // One ladder of chances out of a hundred for both monkeys: mostly keys and ticks, now and then a command, and
    // within a shown record window its name box and buttons.
    Move next(Session& session)
    {
        const RecordWindows& records = session.records();
        // An arrival on the exit is most often followed by its tick, as the 10 ms timer would.
        if (session.game().state.cell == kExitCell && chance(80))
            return Move::Tick;
        const int r = roll(100);
        const std::pair<int, Move> always[] = {
            {58, Move::Key},        {72, Move::Tick},       {73, Move::RealTime},   {76, Move::DoubleClickExit},
            {77, Move::DoubleClickAnywhere}, {78, Move::NewGame}, {80, Move::WinnerView}, {81, Move::ResetTable},
            {82, Move::About},
        };
        for (const auto& [below, move] : always)
            if (r < below)
                return move;
        if (records.tabl.visible && r < 92)
            return Move::EnterName;
        if (records.tabl.visible && r < 94)
            return Move::StoreRecord;
        if (records.tabl.visible && r < 95)
            return Move::CloseRecordEntry;
        if (records.tabl2.visible && r < 97)
            return Move::HideWinner;
        if (records.tabl2.visible && r < 98)
            return Move::CloseWinnerView;
        return Move::Key;
    }

    void played(const std::string& what)
    {
        trace_.push_back(std::to_string(index_) + ": " + what);
        if (trace_.size() > 12)
            trace_.pop_front();
    }

    void fail(const std::string& why)
    {
        if (!failure_.empty())
            return;
        std::ostringstream out;
        out << "seed " << seed_ << ", event " << index_ << ": " << why << "\n  now: " << now() << "\n  last events:";
        for (const auto& line : trace_)
            out << "\n    " << line;
        out << "\n  replay: TREMPAL_MONKEY_SEED=" << seed_ << " TREMPAL_MONKEY_EVENTS=" << index_ + 1;
        failure_ = out.str();
    }

    void expect(bool holds, const std::string& why)
    {
        if (!holds)
            fail(why);
    }

    unsigned long seed_;
    std::mt19937_64 random_;
    long index_ = 0;
    std::string failure_;

private:
    std::deque<std::string> trace_;
};

}  // namespace trempal::testing
