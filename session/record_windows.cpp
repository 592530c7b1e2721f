// What the winners' table's commands and buttons do: hand a record to `tabl`, store it, show it, reset it; and
// the words of the boxes they raise, a failed store's reason among them.
#include "session/record_windows.h"

#include <algorithm>
#include <vector>

namespace trempal {

std::int16_t RecordWindows::storedLevel() { return store_.readLevel(); }

namespace {

// The widest run of characters without a blank that a box shows: a toolkit wraps a line only at its blanks, so a
// longer path or name would make the box wider than the screen.
constexpr std::size_t kWidestRun = 80;

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `text` with its middle given up for «…» when it has more than `most` characters.
std::string cutInTheMiddle(std::string_view text, std::size_t most)
{
    std::vector<std::size_t> starts;  // of each character
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!continuation(text[i]))
            starts.push_back(i);
    if (starts.size() <= most)
        return std::string(text);
    const std::size_t head = (most - 1) / 2, tail = most - 1 - head;
    return std::string(text.substr(0, starts[head])) + "…" + std::string(text.substr(starts[starts.size() - tail]));
}

// `text` made to fit in a box: no run without a blank longer than the widest, and at most `most` characters.
std::string fitted(std::string_view text, std::size_t most)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t blank = std::min(text.find_first_of(" \n"), text.size());
        out += cutInTheMiddle(text.substr(0, blank), kWidestRun);
        out += text.substr(blank, blank < text.size() ? 1 : 0);
        text.remove_prefix(std::min(blank + 1, text.size()));
    }
    return cutInTheMiddle(out, most);
}

}  // namespace

namespace {

std::string causeOf(const StoreFailure& failure)
{
    using Kind = StoreFailure::Kind;
    switch (failure.kind) {
    case Kind::NoAccess: return "Нет доступа на запись к папке или к файлу.";
    case Kind::ReadOnlyDisk: return "Диск доступен только для чтения.";
    case Kind::DiskFull: return "Не удалось записать данные: диск заполнен.";
    case Kind::FolderInPlaceOfFile: return "На месте файла лежит папка.";
    case Kind::FileInPlaceOfFolder: return "На месте папки лежит файл.";
    case Kind::PathTooLong: return "Путь к папке таблицы слишком длинный.";
    case Kind::InUseByAnotherGame: return "Таблицей сейчас пользуется другая запущенная игра. Попробуйте ещё раз.";
    case Kind::InUseByAnotherProgram: return "Файл занят другой программой.";
    case Kind::CallFailed: return "Ошибка записи файла.";
    case Kind::ForeignFolder: return "Папка таблицы принадлежит другому пользователю: игра в неё не пишет.";
    case Kind::SharedFolder: return "В папку таблицы могут писать другие пользователи: игра в неё не пишет.";
    case Kind::ForeignFile: return "Файл принадлежит другому пользователю: игра его не заменяет.";
    case Kind::Leftover:
        return "Этот файл оставил другой пользователь: игра его не трогает, а пока он здесь, таблицу не пишет.";
    case Kind::NotAFile: return "На месте файла лежит не обычный файл.";
    case Kind::ReadOnlyFile: return "Файл доступен только для чтения.";
    case Kind::Link: return "Файл — ссылка на " + failure.leadsTo + ": игра не пишет через ссылки.";
    }
    return {};
}

}  // namespace

std::string reasonFor(const StoreFailure& failure)
{
    return (failure.folderNotMade ? "Не удалось создать папку таблицы. " : "") + causeOf(failure);
}

void RecordWindows::warn(const StoreFailure& failure)
{
    shell_.messageBox("Не удалось сохранить таблицу победителя.\n\n" + fitted(failure.path, 2 * kWidestRun) + "\n" +
                          fitted(reasonFor(failure), 4 * kWidestRun) + "\n\nТаблица осталась прежней.",
                      "Таблица победителя", BoxStyle::Warning);
}

void RecordWindows::offerRecord(std::int16_t level)
{
    // Offered again while it shows that level, the window looks as it did: there is nothing new to tell.
    if (!tabl.visible || tabl.window->r != level)
        outcome.offered = level;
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
    const auto outcome = store_.storeRecord(w.r, w.playerName);
    // On a failed write the window stays up with the name typed, so the player can try again.
    if (const auto* failure = std::get_if<StoreFailure>(&outcome))
        return warn(*failure);
    tabl.visible = false;
    // Another game stored a record at least as high while this window was open: it stays, and the player hears so.
    if (const auto* outdone = std::get_if<RecordStore::Outdone>(&outcome)) {
        const RecordStore::Pair& standing = outdone->standing;
        shell_.messageBox("Пока окно было открыто, в таблицу победителя записали уровень " +
                              std::to_string(standing.level) + ", игрок «" + fitted(standing.name, kWidestRun) +
                              "». Ваш уровень " + std::to_string(w.r) + " его не превышает и не записан.",
                          "Таблица победителя", BoxStyle::Information);
    }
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
    outcome.shown = stored;
}

void RecordWindows::resetTable()
{
    // A fresh table: the level every read gives a table without one, and a blank for the name.
    if (const auto failure = store_.store(kFreshLevel, " "))
        warn(*failure);
}

void RecordWindows::hideWinner() { tabl2.visible = false; }

}  // namespace trempal
