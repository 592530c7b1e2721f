// What the winners' table's commands and buttons do: hand a record to `tabl`, store it, show it, reset it.
#include "records/record_windows.h"

#include "records/record_files.h"
#include "records/record_store.h"

namespace trempal {

std::int16_t RecordWindows::storedLevel() { return store_.readLevel(); }

bool RecordWindows::store(std::string_view level, std::string_view name)
{
    const auto failure = store_.store(level, name);
    if (!failure)
        return true;
    platform_.messageBox("Не удалось сохранить таблицу победителя в файл\n" + failure->path + "\n\n" +
                             failure->reason + "\n\nТаблица осталась прежней.",
                         "Таблица победителя", BoxStyle::Warning);
    return false;
}

void RecordWindows::offerRecord(std::int16_t level)
{
    // A window made here starts with the level too: the main window's level label holds it by now.
    RecordEntryWindow& w = tabl.window ? *tabl.window : tabl.window.emplace();
    w.Label2.caption = std::to_string(level);
    w.r = level;
    tabl.visible = true;
}

void RecordWindows::storeRecord()
{
    RecordEntryWindow& w = *tabl.window;
    w.playerName = w.Text1.text;
    // On a failed write the window stays up with the name typed, so the player can try again.
    if (!store(std::to_string(w.r), w.playerName))
        return;
    tabl.visible = false;
}

void RecordWindows::showWinner(GameState& state)
{
    const RecordStore::Pair stored = store_.readPair();
    state.winnerLevel = stored.level;
    state.winnerName = stored.name;
    WinnerViewWindow& w = tabl2.window ? *tabl2.window : tabl2.window.emplace();
    w.Label1.caption = state.winnerName;
    w.Label2.caption = std::to_string(state.winnerLevel);
    tabl2.visible = true;
}

void RecordWindows::resetTable()
{
    store("1", " ");
}

void RecordWindows::hideWinner() { tabl2.visible = false; }

}  // namespace trempal
