// The two small windows of the winners' table: `tabl`, where a record-setter types a name, and `tabl2`, the view.
#pragma once

#include "rules/game.h"
#include "core/windows.h"

namespace trempal {

// The winners' table as the game and the menu use it: both windows and the commands that fill, store and show.
class RecordWindows final : public WinnersTable {
public:
    explicit RecordWindows(Platform& platform) : platform_(platform) {}

    SecondaryWindow<RecordEntryWindow> tabl;
    SecondaryWindow<WinnerViewWindow> tabl2;

    std::int16_t storedLevel() override;
    void offerRecord(std::int16_t level) override;

    void storeRecord();  // OK of `tabl`
    void showWinner(GameState& state);
    void resetTable();
    void hideWinner();  // OK of `tabl2`

private:
    Platform& platform_;
};

}  // namespace trempal
