// The game's three windows as plain values: `game`, the record entry `tabl` and the winner view `tabl2`.
//
// Each window's controls are listed once, in stacking order (the first on top), as an enum of ids; a front end
// finds the value of the control with id i at index i of `controls(window)`, the row of the same index in its
// layout table.
#pragma once

#include "core/controls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace trempal {

enum class WindowId { Game, RecordEntry, WinnerView };

// One control's value as a front end reads it; the alternative held is the control's kind.
using ControlValue = std::variant<const Label*, const Picture*, const TextBox*, const Button*>;

// Where the pictures of `game` stand at start: each place is written here once, and the layout and the field's
// lattice read it from here. The player's place is the start cell's, from which the field counts every cell.
inline constexpr Picture kPlayerAtStart{1260, 1025};
// m1 … m7 in the order of the game state's mines.
inline constexpr std::array<Picture, 7> kMinesAtStart{{{1320, 2580}, {1320, 4080}, {1320, 1580}, {1320, 3580},
                                                       {1820, 4080}, {1320, 2080}, {1320, 3080}}};
inline constexpr Picture kExitAtStart{4260, 4025};
inline constexpr Picture kFieldAtStart{1200, 960, true};

// `game`. Every label and every picture but the field is hidden until the first new game.
enum class GameControl { rmin, Label4, life, Label3, Label2, Label1, igrok, m1, m3, m5, m7, m2, m4, exit1, m6, Image1 };
struct GameWindow {
    Timer Timer1;
    Label rmin, Label4{"Рядом мины:"}, life{"0"}, Label3{"Жизни:"}, Label2{"0"}, Label1{"Уровень  -"};
    Picture igrok = kPlayerAtStart;
    // m1 … m7: minePictures[i] shows mines[i] of the game state.
    std::array<Picture, 7> minePictures = kMinesAtStart;
    Picture exit1 = kExitAtStart;
    Picture Image1 = kFieldAtStart;
};

// `tabl`, "Победа": a record-setter types a name here.
enum class RecordEntryControl { Label1, Label2, Label3, Label4, Text1, Command1 };
struct RecordEntryWindow {
    Label Label1{"Вы прошли до", true};
    Label Label2{"1", true};
    Label Label3{"уровня!", true};
    Label Label4{"Введите своё имя", true};
    TextBox Text1;
    Button Command1{"ОК"};
    std::int16_t r = 0;      // the level to store
    std::string playerName;  // the name to store, taken from Text1 at OK
};

// `tabl2`, "Победитель": the stored winner and level.
enum class WinnerViewControl { Label1, Label2, Label3, Command1 };
struct WinnerViewWindow {
    Label Label1{"", true};
    Label Label2{"1", true};
    Label Label3{"Раунд", true};
    Button Command1{"ОК"};
};

// A window made on first use, shown modeless with no owner, hidden by its own button and dropped by its close box.
template <class W>
struct SecondaryWindow {
    std::optional<W> window;
    bool visible = false;
};

// Every control's value in the order of its window's ids.
std::array<ControlValue, 16> controls(const GameWindow& w);
std::array<ControlValue, 6> controls(const RecordEntryWindow& w);
std::array<ControlValue, 4> controls(const WinnerViewWindow& w);

// A window's shown labels in their order, each trimmed, the empty ones left out: one line as the eye reads it.
// The record windows' lines are what a player hears when one opens, and what a screen reader reads as its
// description: labels of a word or two, a level alone above all, are skipped by a reader reading a dialog.
std::string shownLine(std::span<const ControlValue> values);

}  // namespace trempal
