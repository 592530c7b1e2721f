// What the winners' table's commands and buttons do: hand a record to `tabl`, store it, show it, reset it.
#include "records/record_windows.h"

#include "records/record_files.h"

namespace trempal {

std::int16_t RecordWindows::storedLevel() { return readLevel(platform_); }

void RecordWindows::offerRecord(std::int16_t level)
{
    if (!tabl.window) {
        // The window's own start: it takes the level from the main window's label.
        RecordEntryWindow& w = tabl.window.emplace();
        w.Label2.caption = gameLevel_.caption;
        w.r = parseNumberItem(w.Label2.caption).value_or(0);
    }
    tabl.window->Label2.caption = std::to_string(level);
    tabl.window->r = level;
    tabl.visible = true;
}

void RecordWindows::storeRecord()
{
    RecordEntryWindow& w = *tabl.window;
    w.playerName = w.Text1.text;
    // On a failed write the window stays up with the name typed, so the player can try again.
    if (!writeItem(platform_, kLevelFile, std::to_string(w.r)) || !writeItem(platform_, kNameFile, w.playerName))
        return;
    tabl.visible = false;
}

void RecordWindows::showWinner(GameState& state)
{
    state.winnerLevel = readLevel(platform_);
    state.winnerName = readName(platform_);
    WinnerViewWindow& w = tabl2.window ? *tabl2.window : tabl2.window.emplace();
    w.Label1.caption = state.winnerName;
    w.Label2.caption = std::to_string(state.winnerLevel);
    tabl2.visible = true;
    tabl2.toFront = true;  // a view already open may lie behind the main window
}

void RecordWindows::resetTable()
{
    if (writeItem(platform_, kLevelFile, "1"))
        writeItem(platform_, kNameFile, " ");
}

void RecordWindows::hideWinner() { tabl2.visible = false; }

}  // namespace trempal
