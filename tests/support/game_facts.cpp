// game_facts: what the end-to-end scripts need to know of the game, answered by the game's own rules and window
// model, so that no script works out a place, a word or a way again.
//
// usage: game_facts QUERY...; each argument is one query of words, and its answer is one line:
//   client WINDOW DPI           the window's client area on the screen as laid out: LEFT TOP WIDTH HEIGHT
//   control WINDOW NAME DPI     a control's rectangle in its window's client area: LEFT TOP WIDTH HEIGHT
//   player CELL DPI             the smiley's rectangle on a cell, in the client area
//   mine CELL DPI               a mine picture's rectangle on a cell, in the client area
//   free WINDOW DPI             a point of the client area that no control covers, for a click that only gives the
//                               window the keyboard: X Y
//   menu-bar DPI                the height of a menu bar, which lies just above the client area (the Windows build)
//   word CELL [MINE...]         the proximity word on a cell, "Есть" or "Нет"
//   way FROM TARGET... [mines MINE...]
//                               a shortest way round the mines: KEY CELL KEY CELL ..., or "none"
//   mines SECONDS               the seven mines laid at that time of day (seconds since midnight)
//   known-game                  a time of day for a short known game: its seven mines on seven cells, one of
//                               them next to the start, and a way to the exit round them
//   mine-on-start               a time of day whose mines lie on the start cell, among others
// WINDOW is game, tabl or tabl2; DPI the screen's dots per inch (96 at a scale of 1).
#include "rules/field.h"
#include "rules/game.h"
#include "support/fake_shell.h"
#include "support/way.h"
#include "window/model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace trempal {
namespace {

using Words = std::vector<std::string>;

struct NoTable : WinnersTable {
    std::int16_t storedLevel() override { return 0; }
    void offerRecord(std::int16_t) override {}
};

int number(const std::string& word)
{
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end)
        throw std::invalid_argument("not a number: " + word);
    return static_cast<int>(n);
}

int cellOf(const std::string& word)
{
    const int cell = number(word);
    if (cell < kStartCell || cell > kExitCell)
        throw std::invalid_argument("no cell " + word);
    return cell;
}

std::string rect(const Rect& r)
{
    return std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.width) + ' ' +
           std::to_string(r.height);
}

WindowId windowOf(const std::string& word)
{
    if (word == "game")
        return WindowId::Game;
    if (word == "tabl")
        return WindowId::RecordEntry;
    if (word == "tabl2")
        return WindowId::WinnerView;
    throw std::invalid_argument("no window " + word);
}

// A window's model at a scale, made over its values at program start.
struct Model {
    Model(WindowId id, int dpi) : model(id, values(id), dpi) {}

    std::size_t index(const std::string& name) const
    {
        const auto& controls = model.controls();
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].row->name == name)
                return i;
        throw std::invalid_argument("no control " + name);
    }

    GameWindow game;
    RecordEntryWindow entry;
    WinnerViewWindow view;
    WindowModel model;

private:
    std::vector<ControlValue> values(WindowId id)
    {
        switch (id) {
        case WindowId::Game: { const auto v = controls(game); return {v.begin(), v.end()}; }
        case WindowId::RecordEntry: { const auto v = controls(entry); return {v.begin(), v.end()}; }
        default: { const auto v = controls(view); return {v.begin(), v.end()}; }
        }
    }
};

// The lowest row's first point that no control's rectangle holds, hidden ones too.
std::string freePoint(const WindowModel& model)
{
    const Rect client = model.client();
    const auto covered = [&](int x, int y) {
        return std::any_of(model.controls().begin(), model.controls().end(), [&](const auto& c) {
            return x >= c.rect.left && x < c.rect.left + c.rect.width && y >= c.rect.top &&
                   y < c.rect.top + c.rect.height;
        });
    };
    for (int y = client.height - 1; y >= 0; --y)
        for (int x = 0; x < client.width; ++x)
            if (!covered(x, y))
                return std::to_string(x) + ' ' + std::to_string(y);
    throw std::runtime_error("the controls cover the whole client area");
}

std::vector<std::int16_t> minesOf(Words::const_iterator first, Words::const_iterator last)
{
    std::vector<std::int16_t> mines;
    for (; first != last; ++first)
        mines.push_back(static_cast<std::int16_t>(number(*first)));
    return mines;
}

// The word a step that goes nowhere leaves on the cell: the rules' own, with the mines where the query puts them.
std::string wordOn(int cell, const std::vector<std::int16_t>& mines)
{
    if (mines.size() > 7)
        throw std::invalid_argument("more than seven mines");
    testing::FakeShell shell;
    NoTable table;
    Game game(shell, table);
    game.state.lives = 5;
    std::copy(mines.begin(), mines.end(), game.state.mines.begin());
    game.window.igrok.left = playerPlace(cell).left;
    game.window.igrok.top = playerPlace(cell).top;
    step(game, 0);
    return game.window.rmin.caption;
}

std::array<std::int16_t, 7> minesAt(const std::string& seconds)
{
    GameState state;
    drawMines(state, static_cast<float>(std::stod(seconds)));
    return state.mines;
}

// Each hundredth of a second of a day, as the clock gives it, the first for which `wanted` holds of its mines.
template <class Wanted>
std::string timeOfDayWhere(Wanted wanted)
{
    for (int hundredths = 0; hundredths < 8640000; ++hundredths) {
        const std::string seconds = std::to_string(hundredths / 100) + '.' + std::to_string(hundredths / 10 % 10) +
                                    std::to_string(hundredths % 10);
        if (wanted(minesAt(seconds)))
            return seconds;
    }
    throw std::runtime_error("no time of day gives such a game");
}

std::string knownGame()
{
    const int exit[] = {kExitCell};
    return timeOfDayWhere([&](std::array<std::int16_t, 7> mines) {
        const auto mine = [&](int cell) { return std::find(mines.begin(), mines.end(), cell) != mines.end(); };
        std::sort(mines.begin(), mines.end());
        const bool apart = std::adjacent_find(mines.begin(), mines.end()) == mines.end();
        const bool between = mines.front() > kStartCell && mines.back() < kExitCell;
        return apart && between && (mine(kStartCell + 1) || mine(kStartCell + kColumns)) &&
               !testing::shortestWay(kStartCell, exit, mines).empty();
    });
}

std::string answer(const Words& q)
{
    const std::string& what = q.at(0);
    if (what == "client" && q.size() == 3)
        return rect(Model(windowOf(q[1]), number(q[2])).model.client());
    if (what == "control" && q.size() == 4) {
        const Model m(windowOf(q[1]), number(q[3]));
        return rect(m.model.controls()[m.index(q[2])].rect);
    }
    if ((what == "player" || what == "mine") && q.size() == 3) {
        const Model m(WindowId::Game, number(q[2]));
        const int cell = cellOf(q[1]);
        const Place place = what == "player" ? playerPlace(cell) : minePlace(cell);
        return rect(m.model.picture(m.index(what == "player" ? "igrok" : "m1"), Picture{place.left, place.top}));
    }
    if (what == "free" && q.size() == 3)
        return freePoint(Model(windowOf(q[1]), number(q[2])).model);
#ifdef _WIN32
    if (what == "menu-bar" && q.size() == 2)
        return std::to_string(GetSystemMetricsForDpi(SM_CYMENU, static_cast<UINT>(number(q[1]))));
#endif
    if (what == "word" && q.size() >= 2)
        return wordOn(cellOf(q[1]), minesOf(q.begin() + 2, q.end()));
    if (what == "way" && q.size() >= 3) {
        const auto mark = std::find(q.begin() + 2, q.end(), "mines");
        std::vector<int> targets;
        for (auto t = q.begin() + 2; t != mark; ++t)
            targets.push_back(cellOf(*t));
        const auto mines = mark == q.end() ? std::vector<std::int16_t>{} : minesOf(mark + 1, q.end());
        const auto way = testing::shortestWay(cellOf(q[1]), targets, mines);
        if (way.empty())
            return "none";
        std::string out;
        for (const auto& s : way)
            out += (out.empty() ? "" : " ") + std::string(testing::kArrowNames[s.arrow]) + ' ' + std::to_string(s.cell);
        return out;
    }
    if (what == "mines" && q.size() == 2) {
        std::string out;
        for (auto mine : minesAt(q[1]))
            out += (out.empty() ? "" : " ") + std::to_string(mine);
        return out;
    }
    if (what == "known-game" && q.size() == 1)
        return knownGame();
    if (what == "mine-on-start" && q.size() == 1)
        return timeOfDayWhere([](const std::array<std::int16_t, 7>& mines) {
            return std::find(mines.begin(), mines.end(), kStartCell) != mines.end();
        });
    throw std::invalid_argument("no such query");
}

}  // namespace
}  // namespace trempal

int main(int argc, char* argv[])
{
#ifdef _WIN32
    // Lines end in a bare line feed in the Windows build too, as the scripts that read them expect.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s QUERY...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::istringstream in(argv[i]);
        const trempal::Words words{std::istream_iterator<std::string>(in), {}};
        try {
            if (words.empty())
                throw std::invalid_argument("an empty query");
            std::printf("%s\n", trempal::answer(words).c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: '%s': %s\n", argv[0], argv[i], e.what());
            return 2;
        }
    }
    return 0;
}
