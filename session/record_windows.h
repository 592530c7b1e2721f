// The two small windows of the winners' table, `tabl`, where a record-setter types a name, and `tabl2`, the view,
// with what their commands and buttons do. They live in the session, between the rules, which offer a record, and
// the store, which keeps it: the rules never need the store.
#pragma once

#include "core/windows.h"
#include "rules/game.h"
#include "store/record_store.h"

#include <optional>
#include <string>

namespace trempal {

// What the record windows have done in the event at hand, as they tell it to whoever tells the player: each fact
// set where it happened. It is taken, and begun afresh, with the rules' outcome.
struct RecordOutcome {
    std::optional<std::int16_t> offered;     // `tabl` opened with this level, or took it while it showed another
    std::optional<RecordStore::Pair> shown;  // `tabl2` shown, or shown again, with this name and level
};

// The winners' table as the game and the menu use it: both windows and the commands that fill, store and show.
class RecordWindows final : public WinnersTable {
public:
    // Boxes come from `shell`, over the screen brought up to date; the table's files from `store`.
    RecordWindows(Platform& shell, RecordStore& store) : shell_(shell), store_(store) {}

    SecondaryWindow<RecordEntryWindow> tabl;
    SecondaryWindow<WinnerViewWindow> tabl2;
    RecordOutcome outcome;

    std::int16_t storedLevel() override;
    void offerRecord(std::int16_t level) override;

    void storeRecord();  // OK of `tabl`
    void showWinner(GameState& state);
    void resetTable();
    void hideWinner();  // OK of `tabl2`

private:
    void warn(const StoreFailure& failure);  // a store that changed nothing, told to the player

    Platform& shell_;
    RecordStore& store_;
};

// Why a store changed nothing, in the words the warning gives the player.
std::string reasonFor(const StoreFailure& failure);

}  // namespace trempal
