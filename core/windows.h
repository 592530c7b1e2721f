// The game's three windows as plain values: `game`, the record entry `tabl` and the winner view `tabl2`.
//
// Each window's controls are listed once, in stacking order (the first on top), each with the member that holds its
// value: the ids, the names, the order of `controls(window)` and the rows of the layout table all follow that list.
// A front end finds the value of the control with id i at index i of `controls(window)`.
#pragma once

#include "core/controls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// X(id, member): `game`'s controls. The mines are stacked out of their order, as the window was drawn.
#define TREMPAL_GAME_CONTROLS(X)                                                                            \
    X(rmin, rmin) X(Label4, Label4) X(life, life) X(Label3, Label3) X(Label2, Label2) X(Label1, Label1)   \
    X(igrok, igrok) X(m1, minePictures[0]) X(m3, minePictures[2]) X(m5, minePictures[4])                \
    X(m7, minePictures[6]) X(m2, minePictures[1]) X(m4, minePictures[3]) X(exit1, exit1)                \
    X(m6, minePictures[5]) X(Image1, Image1)
#define TREMPAL_RECORD_ENTRY_CONTROLS(X) \
    X(Label1, Label1) X(Label2, Label2) X(Label3, Label3) X(Label4, Label4) X(Text1, Text1) X(Command1, Command1)
#define TREMPAL_WINNER_VIEW_CONTROLS(X) X(Label1, Label1) X(Label2, Label2) X(Label3, Label3) X(Command1, Command1)

#define TREMPAL_CONTROL_ID(id, member) id,
#define TREMPAL_CONTROL_NAME(id, member) #id,

// `game`. Every label and every picture but the field is hidden until the first new game.
enum class GameControl { TREMPAL_GAME_CONTROLS(TREMPAL_CONTROL_ID) };
inline constexpr std::string_view kGameControlNames[] = {TREMPAL_GAME_CONTROLS(TREMPAL_CONTROL_NAME)};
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
enum class RecordEntryControl { TREMPAL_RECORD_ENTRY_CONTROLS(TREMPAL_CONTROL_ID) };
inline constexpr std::string_view kRecordEntryControlNames[] = {TREMPAL_RECORD_ENTRY_CONTROLS(TREMPAL_CONTROL_NAME)};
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
enum class WinnerViewControl { TREMPAL_WINNER_VIEW_CONTROLS(TREMPAL_CONTROL_ID) };
inline constexpr std::string_view kWinnerViewControlNames[] = {TREMPAL_WINNER_VIEW_CONTROLS(TREMPAL_CONTROL_NAME)};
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
std::array<ControlValue, std::size(kGameControlNames)> controls(const GameWindow& w);
std::array<ControlValue, std::size(kRecordEntryControlNames)> controls(const RecordEntryWindow& w);
std::array<ControlValue, std::size(kWinnerViewControlNames)> controls(const WinnerViewWindow& w);

// A caption as a line of several labels reads it: without the blanks around it.
std::string_view trimmed(std::string_view caption);

// A window's shown labels in their order, each trimmed, the empty ones left out: one line as the eye reads it.
// The record windows' lines are what a player hears when one opens, and what a screen reader reads as its
// description: labels of a word or two, a level alone above all, are skipped by a reader reading a dialog.
std::string shownLine(std::span<const ControlValue> values);

}  // namespace trempal
