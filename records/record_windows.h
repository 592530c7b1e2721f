// The two small windows of the winners' table: `tabl`, where a record-setter types a name, and `tabl2`, the view.
#pragma once

#include "core/windows.h"
#include "records/record_store.h"
#include "rules/game.h"

namespace trempal {

// The winners' table as the game and the menu use it: both windows and the commands that fill, store and show.
class RecordWindows final : public WinnersTable {
public:
    // Boxes come from `platform`, the table's files from `store`.
    RecordWindows(Platform& platform, RecordStore& store) : platform_(platform), store_(store) {}

    SecondaryWindow<RecordEntryWindow> tabl;
    SecondaryWindow<WinnerViewWindow> tabl2;

    std::int16_t storedLevel() override;
    void offerRecord(std::int16_t level) override;

    void storeRecord();  // OK of `tabl`
    void showWinner(GameState& state);
    void resetTable();
    void hideWinner();  // OK of `tabl2`

private:
    void warn(const StoreFailure& failure);  // a store that changed nothing, told to the player

    Platform& platform_;
    RecordStore& store_;
};

}  // namespace trempal
