// The main window `game`: its controls as the rules see them, its layout table and its menu tree.
#pragma once

#include "layout.h"

#include <optional>

namespace trempal {

struct GameWindow {
    Timer Timer1;
    Label rmin, Label4, life, Label3, Label2, Label1;
    Picture igrok, m1, m3, m5, m7, m2, m4, exit1, m6, Image1;

    GameWindow();
};

inline constexpr WindowLayout kGameWindow{"Тремпаль  v.2.0", 6030, 5730, 3015, 2400, true};

using G = GameWindow;
inline constexpr FontSpec kNoFont{};
// clang-format off
inline constexpr ControlLayout<GameWindow> kGameControls[] = {
    // name     control      left  top   width height text at start   font    picture        shown  number
    {"rmin",   &G::rmin,    3840, 4680, 1095, 375,  "",              kFontA, Asset::None,   false},
    {"Label4", &G::Label4,  1800, 4680, 1935, 375,  "Рядом мины:",   kFontA, Asset::None,   false},
    {"life",   &G::life,    3000, 5160, 495,  375,  "0",             kFontA, Asset::None,   false, true},
    {"Label3", &G::Label3,  1800, 5160, 1095, 375,  "Жизни:",        kFontA, Asset::None,   false},
    {"Label2", &G::Label2,  3720, 240,  615,  495,  "0",             kFontB, Asset::None,   false, true},
    {"Label1", &G::Label1,  1560, 240,  2175, 495,  "Уровень  -",    kFontB, Asset::None,   false},
    {"igrok",  &G::igrok,   1260, 1025, 390,  390,  "",              kNoFont, Asset::Player, false},
    {"m1",     &G::m1,      1320, 2580, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"m3",     &G::m3,      1320, 1580, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"m5",     &G::m5,      1820, 4080, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"m7",     &G::m7,      1320, 3080, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"m2",     &G::m2,      1320, 4080, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"m4",     &G::m4,      1320, 3580, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"exit1",  &G::exit1,   4260, 4025, 390,  390,  "",              kNoFont, Asset::Exit,   false},
    {"m6",     &G::m6,      1320, 2080, 270,  270,  "",              kNoFont, Asset::Mine,   false},
    {"Image1", &G::Image1,  1200, 960,  3480, 3480, "",              kNoFont, Asset::Field,  true},
};
// clang-format on

inline GameWindow::GameWindow() { applyLayout(*this, kGameControls); }

// The mine pictures in the order of the mines they show: m1 shows mine1, and so on.
inline constexpr Picture GameWindow::*kMinePictures[] = {&G::m1, &G::m2, &G::m3, &G::m4,
                                                         &G::m5, &G::m6, &G::m7};

enum class Command { NewGame, WinnerView, ResetTable, Exit, About };

// The menu tree in the order it shows. An item without a command only opens its list, or does nothing.
struct MenuItem {
    std::string_view name;
    std::string_view parent;  // empty for the menu bar
    std::string_view caption;
    std::string_view shortcut;
    std::optional<Command> command;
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
