// How the game's windows look when they are made: places, sizes, fonts and pictures, and the menu tree.
//
// The game knows its windows as values (core/windows.h); the windows' model (window/model.h) works these tables
// out for a screen. Row i of a window's table is the control of id i there, so rows are in stacking order, the
// first on top, and that is also the tab order of the windows that take the keyboard. A picture's row reads its
// place from the picture's value at start, the one place it is written.
#pragma once

#include "core/events.h"
#include "core/windows.h"
#include "window/pictures.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trempal {

// Every font asks for "MS Sans Serif", bold, Cyrillic; they differ in size and slant.
struct FontSpec {
    double points;
    bool italic;
};
inline constexpr std::string_view kFontFamily = "MS Sans Serif";
inline constexpr FontSpec kNoFont{0, false};
inline constexpr FontSpec kLabelFont{13.5, false};      // the main window's words and numbers
inline constexpr FontSpec kLevelFont{18, true};         // its level line
inline constexpr FontSpec kRecordWindowFont{12, false};  // every control of the record windows

#define TREMPAL_ASSET(asset, file, resource, side) asset,
enum class Asset { None, TREMPAL_PICTURES(TREMPAL_ASSET) };
#undef TREMPAL_ASSET

// A picture is laid out at its own size, its pixels those of a screen of 96 dots per inch.
constexpr Twips pictureSide(Asset picture)
{
#define TREMPAL_SIDE(asset, file, resource, side) side,
    constexpr int sides[] = {0, TREMPAL_PICTURES(TREMPAL_SIDE)};
#undef TREMPAL_SIDE
    return sides[static_cast<int>(picture)] * 1440 / 96;
}

struct ControlRow {
    std::string_view name;
    Twips left, top, width, height;  // a picture's: where its value stands at start, and its own size
    FontSpec font;
    Asset picture;
    // A label that shows a number: where the number is wider, it grows right to show it all, and the control
    // that follows it on its line moves right as far, so the line still reads as one.
    bool number = false;
    // What a screen reader calls it: a picture this name; a label that shows a value this, then its caption, so
    // the value is heard with what it counts. Empty: the caption alone.
    std::string_view accessibleName = {};
};

// A control's accessible name while it shows `caption` (empty for a picture).
inline std::string accessibleName(const ControlRow& row, std::string_view caption)
{
    std::string name(row.accessibleName);
    if (!name.empty() && !caption.empty())
        name += ' ';
    return name.append(caption);
}

struct WindowLayout {
    std::string_view caption;
    Twips width, height;          // of the client area
    Twips screenLeft, screenTop;  // where the client area's top-left corner stands
    // Labels that fill their box with the window's colour; otherwise the face shows through them, so a caption
    // that an overlapping label's box covers still shows whole.
    bool opaqueLabels;
    std::span<const ControlRow> controls;
    // A screen reader tells the window as a dialog: a small window beside the game that asks or tells one thing.
    bool dialog = false;
};

// A picture's row: where its value stands at start, at its own size.
constexpr ControlRow pictureRow(std::string_view name, const Picture& at, Asset picture, std::string_view accessible)
{
    return {name, at.left, at.top, pictureSide(picture), pictureSide(picture), kNoFont, picture, false, accessible};
}

// Mine `mK`, which shows the K-th mine of the game state.
constexpr ControlRow mineRow(std::string_view name)
{
    return pictureRow(name, kMinesAtStart[static_cast<std::size_t>(name[1] - '1')], Asset::Mine, "Мина");
}

// clang-format off
inline constexpr ControlRow kGameControls[] = {
    // name     left  top   width height font         picture        number, accessible name; pictures: see above
    {"rmin",   3840, 4680, 1095, 375,  kLabelFont, Asset::None,   false, "Рядом мины:"},
    {"Label4", 1800, 4680, 1935, 375,  kLabelFont, Asset::None},
    {"life",   3000, 5160, 495,  375,  kLabelFont, Asset::None,   true,  "Жизни:"},
    {"Label3", 1800, 5160, 1095, 375,  kLabelFont, Asset::None},
    {"Label2", 3720, 240,  615,  495,  kLevelFont, Asset::None,   true,  "Уровень"},
    {"Label1", 1560, 240,  2175, 495,  kLevelFont, Asset::None},
    pictureRow("igrok", kPlayerAtStart, Asset::Player, "Смайлик"),
    mineRow("m1"), mineRow("m3"), mineRow("m5"), mineRow("m7"), mineRow("m2"), mineRow("m4"),
    pictureRow("exit1", kExitAtStart, Asset::Exit, "Выход"),
    mineRow("m6"),
    pictureRow("Image1", kFieldAtStart, Asset::Field, "Поле"),
};
inline constexpr ControlRow kRecordEntryControls[] = {
    {"Label1",   960,  360,  1935, 495, kRecordWindowFont, Asset::None},
    {"Label2",   2880, 360,  375,  255, kRecordWindowFont, Asset::None, true},
    {"Label3",   3240, 360,  975,  255, kRecordWindowFont, Asset::None},
    {"Label4",   1320, 720,  2415, 375, kRecordWindowFont, Asset::None},
    {"Text1",    1320, 1200, 2535, 375, kRecordWindowFont, Asset::None},
    {"Command1", 2280, 1680, 615,  495, kRecordWindowFont, Asset::None},
};
inline constexpr ControlRow kWinnerViewControls[] = {
    {"Label1",   480,  600,  2055, 375, kRecordWindowFont, Asset::None},
    {"Label2",   2640, 600,  375,  375, kRecordWindowFont, Asset::None, true},
    {"Label3",   3120, 600,  855,  375, kRecordWindowFont, Asset::None},
    {"Command1", 1920, 1320, 855,  495, kRecordWindowFont, Asset::None},
};

inline constexpr WindowLayout kWindows[] = {
    // by WindowId  caption            width height screen left, top  opaque labels        dialog
    {"Тремпаль  v.2.0", 6030, 5730, 3015, 2400, true,  kGameControls},
    // Label1 of "Победа" reaches down over the top of Label4 and lies above it: neither may hide the other's text.
    {"Победа",          5370, 2370, 3510, 3525, false, kRecordEntryControls, true},
    {"Победитель",      4860, 2010, 3675, 3780, false, kWinnerViewControls,  true},
};
// clang-format on

inline constexpr const WindowLayout& windowLayout(WindowId window) { return kWindows[static_cast<int>(window)]; }

// Each window's rows follow its list of controls name by name, so a row out of step fails to build.
constexpr bool follows(std::span<const ControlRow> rows, std::span<const std::string_view> names)
{
    if (rows.size() != names.size())
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name != names[i])
            return false;
    return true;
}
static_assert(follows(kGameControls, kGameControlNames));
static_assert(follows(kRecordEntryControls, kRecordEntryControlNames));
static_assert(follows(kWinnerViewControls, kWinnerViewControlNames));

// The menu tree in the order it shows. An item with neither a command nor a shortcut opens a list.
struct MenuItem {
    std::string_view name;
    std::string_view parent;  // empty for the menu bar
    std::string_view caption;
    std::string_view shortcut;
    std::optional<Command> command;

    constexpr bool opensList() const { return !command && shortcut.empty(); }
};

// clang-format off
inline constexpr MenuItem kMenu[] = {
    {"menu",    "",        "Меню",                       "",       std::nullopt},
    {"new",     "menu",    "Новая игра                ", "F2",     Command::NewGame},
    {"pobedit", "menu",    "Таблица победителя",         "",       std::nullopt},
    {"pobed",   "pobedit", "Посмотреть таблицу",         "",       Command::WinnerView},
    {"newt",    "pobedit", "Создать новую",              "",       Command::ResetTable},
    {"exit",    "menu",    "Выход",                      "Ctrl+Q", Command::Exit},
    {"help",    "",        "Справка",                    "",       std::nullopt},
    {"help2",   "help",    "Помощь           ",          "F1",     std::nullopt},
    {"prog",    "help",    "О программе...",             "",       Command::About},
};
// clang-format on

}  // namespace trempal
