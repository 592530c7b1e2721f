// The two small windows of the winners' table: `tabl`, where a record-setter types a name, and `tabl2`, the view.
#pragma once

#include "rules/game.h"
#include "window/layout.h"

namespace trempal {

// `tabl`: "Победа".
struct RecordEntryWindow {
    Label Label1, Label2, Label3, Label4;
    TextBox Text1;
    Button Command1;
    std::int16_t r = 0;      // the level to store
    std::string playerName;  // the name to store, taken from Text1 at OK

    RecordEntryWindow();
};

// `tabl2`: "Победитель".
struct WinnerViewWindow {
    Label Label1, Label2, Label3;
    Button Command1;

    WinnerViewWindow();
};

// Label1 of "Победа" reaches down over the top of Label4 and lies above it: neither may hide the other's text.
inline constexpr WindowLayout kRecordEntryWindow{"Победа", 5370, 2370, 3510, 3525, false};
inline constexpr WindowLayout kWinnerViewWindow{"Победитель", 4860, 2010, 3675, 3780, false};

using E = RecordEntryWindow;
using V = WinnerViewWindow;
// clang-format off
inline constexpr ControlLayout<RecordEntryWindow> kRecordEntryControls[] = {
    // name       control       left  top   width height text                 font           picture      shown number
    {"Label1",   &E::Label1,   960,  360,  1935, 495,  "Вы прошли до",     kFontRecords, Asset::None, true},
    {"Label2",   &E::Label2,   2880, 360,  375,  255,  "1",                kFontRecords, Asset::None, true, true},
    {"Label3",   &E::Label3,   3240, 360,  975,  255,  "уровня!",          kFontRecords, Asset::None, true},
    {"Label4",   &E::Label4,   1320, 720,  2415, 375,  "Введите своё имя", kFontRecords, Asset::None, true},
    {"Text1",    &E::Text1,    1320, 1200, 2535, 375,  "",                 kFontRecords, Asset::None, true},
    {"Command1", &E::Command1, 2280, 1680, 615,  495,  "ОК",               kFontRecords, Asset::None, true},
};
inline constexpr ControlLayout<WinnerViewWindow> kWinnerViewControls[] = {
    {"Label1",   &V::Label1,   480,  600,  2055, 375,  "",                 kFontRecords, Asset::None, true},
    {"Label2",   &V::Label2,   2640, 600,  375,  375,  "1",                kFontRecords, Asset::None, true, true},
    {"Label3",   &V::Label3,   3120, 600,  855,  375,  "Раунд",            kFontRecords, Asset::None, true},
    {"Command1", &V::Command1, 1920, 1320, 855,  495,  "ОК",               kFontRecords, Asset::None, true},
};
// clang-format on

inline RecordEntryWindow::RecordEntryWindow() { applyLayout(*this, kRecordEntryControls); }
inline WinnerViewWindow::WinnerViewWindow() { applyLayout(*this, kWinnerViewControls); }

// The winners' table as the game and the menu use it: both windows and the commands that fill, store and show.
class RecordWindows final : public WinnersTable {
public:
    // `gameLevel` is the main window's level label, which a new `tabl` copies when it is made.
    RecordWindows(Platform& platform, const Label& gameLevel) : platform_(platform), gameLevel_(gameLevel) {}

    SecondaryWindow<RecordEntryWindow> tabl;
    SecondaryWindow<WinnerViewWindow> tabl2;

    std::int16_t storedLevel() override;
    void offerRecord(std::int16_t level) override;

    void storeRecord();  // OK of `tabl`
    void showWinner(GameState& state);
    void resetTable();
    void hideWinner();  // OK of `tabl2`

private:
    bool store(std::string_view level, std::string_view name);  // a failure is told to the player

    Platform& platform_;
    const Label& gameLevel_;
};

}  // namespace trempal
