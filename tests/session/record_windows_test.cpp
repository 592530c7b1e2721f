// The winners' table's two windows without a display, over a store in a scratch folder: their life cycles, and
// what their boxes say when a store changes nothing.
#include "session/record_windows.h"
#include "support/fake_shell.h"
#include "support/scratch_table.h"

#include <gtest/gtest.h>

namespace trempal {
namespace {

using testing::FakeShell;
using testing::ScratchTable;
using Kind = StoreFailure::Kind;

// Tests the two record windows through RecordWindows, with a fake shell that collects the boxes
// and a store whose file calls can be made to fail. offerRecord opens «Победа», storeRecord writes
// its level and name and hides it, showWinner reads the files into the game state and
// «Победитель», and resetTable writes a fresh table without touching either window. The files are
// the shared state: other stores may write them while a window is open, so storeRecord has to look
// at them again before it replaces anything.
struct Words {
    StoreFailure failure;
    const char* reason;
};

TEST(StoreWarning, EachKindOfFailureIsToldInItsOwnWords)
{
    // The path is not part of the reason, so the same \"f\" serves throughout. A link adds its
    // target as the third value, and true as the fourth value puts the sentence about making the
    // folder before the usual reason.
    const Words cases[] = {
        {{Kind::NoAccess, "f"}, "Нет доступа на запись к папке или к файлу."},
        {{Kind::ReadOnlyDisk, "f"}, "Диск доступен только для чтения."},
        {{Kind::DiskFull, "f"}, "Не удалось записать данные: диск заполнен."},
        {{Kind::FolderInPlaceOfFile, "f"}, "На месте файла лежит папка."},
        {{Kind::FileInPlaceOfFolder, "f"}, "На месте папки лежит файл."},
        {{Kind::PathTooLong, "f"}, "Путь к папке таблицы слишком длинный."},
        {{Kind::InUseByAnotherGame, "f"}, "Таблицей сейчас пользуется другая запущенная игра. Попробуйте ещё раз."},
        {{Kind::InUseByAnotherProgram, "f"}, "Файл занят другой программой."},
        {{Kind::CallFailed, "f"}, "Ошибка записи файла."},
        {{Kind::ForeignFolder, "f"}, "Папка таблицы принадлежит другому пользователю: игра в неё не пишет."},
        {{Kind::SharedFolder, "f"}, "В папку таблицы могут писать другие пользователи: игра в неё не пишет."},
        {{Kind::ForeignFile, "f"}, "Файл принадлежит другому пользователю: игра его не заменяет."},
        {{Kind::Leftover, "f"},
         "Этот файл оставил другой пользователь: игра его не трогает, а пока он здесь, таблицу не пишет."},
        {{Kind::NotAFile, "f"}, "На месте файла лежит не обычный файл."},
        {{Kind::ReadOnlyFile, "f"}, "Файл доступен только для чтения."},
        {{Kind::Link, "f", "/home/me/elsewhere.txt"}, "Файл — ссылка на /home/me/elsewhere.txt: игра не пишет через ссылки."},
        {{Kind::PathTooLong, "f", {}, true}, "Не удалось создать папку таблицы. Путь к папке таблицы слишком длинный."},
        {{Kind::NoAccess, "f", {}, true}, "Не удалось создать папку таблицы. Нет доступа на запись к папке или к файлу."},
    };
    for (const Words& c : cases)
        EXPECT_EQ(reasonFor(c.failure), c.reason) << c.failure;
}

TEST(StoreWarning, AFailedStoreIsToldWithThePathAndTheReason)
{
    FakeShell shell;
    ScratchTable files;
    RecordWindows records{shell, files.recordStore()};
    // A level other than the 1 a reset writes, so that finding 4 afterwards shows the failed reset
    // changed nothing.
    files.put("rec.txt", "4\r\n");
    files.calls.failOn = "create";
    files.calls.failWith = EACCES;
    records.resetTable();
    EXPECT_EQ(files.file("rec.txt"), "4\r\n");
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].style, BoxStyle::Warning);
    EXPECT_EQ(shell.boxes[0].title, "Таблица победителя");
    EXPECT_EQ(shell.boxes[0].text, "Не удалось сохранить таблицу победителя.\n\n" + files.recordStore().path("rec.txt") +
                                       "\nНет доступа на запись к папке или к файлу.\n\nТаблица осталась прежней.");
}

// Characters, not bytes, of the longest line of `text`.
std::size_t widestLine(const std::string& text)
{
    std::size_t widest = 0, line = 0;
    for (char c : text) {
        // A line break starts the count again and is not counted itself. Bytes of the form
        // 10xxxxxx only continue a UTF-8 character and are passed over: «Ёж», a break and «дом»
        // take eleven bytes but count 2 and then 3, so the result is 3.
        if (c == '\n')
            line = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            widest = std::max(widest, ++line);
    }
    return widest;
}

TEST(StoreWarning, FitsOnTheScreenWhateverThePathsLength)
{
    FakeShell shell;
    ScratchTable files;
    std::filesystem::path folder = files.folder();
    // Each round adds a separator and 200 letters, so the path ends up at 4000 bytes or a little
    // more.
    while (folder.string().size() < 4000)
        folder /= std::string(200, 'd');
    RecordStore store([&] { return folder.string(); }, files.calls);
    RecordWindows records{shell, store};
    files.calls.failOn = "openFolder, made";
    files.calls.failWith = ENAMETOOLONG;
    records.resetTable();
    ASSERT_EQ(shell.boxes.size(), 1u);
    const std::string& text = shell.boxes[0].text;
    EXPECT_LE(widestLine(text), 160u) << text;
    EXPECT_NE(text.find("…"), std::string::npos) << "the path is cut in its middle";
    EXPECT_NE(text.find(folder.string().substr(0, 20)), std::string::npos) << "where it begins";
    // The path shown ends in the folder's own letters and not in rec.txt, as the folder is what
    // could not be opened.
    EXPECT_NE(text.find("ddd\n"), std::string::npos) << "and where it ends";
    EXPECT_NE(text.find("Путь к папке таблицы слишком длинный."), std::string::npos) << text;
}

// Declaration order matters: `records` is built from the shell and the store, so both have to
// stand before it and are destroyed after it.
struct Tables {
    FakeShell shell;
    ScratchTable files;
    RecordWindows records{shell, files.recordStore()};
    GameState state;
};

TEST(RecordEntry, FirstRecordOpensTheWindowWithTheLevelAndAnEmptyBox)
{
    Tables t;
    // No table exists yet, and offering a record is all it takes to create and show the window.
    t.records.offerRecord(7);
    ASSERT_TRUE(t.records.tabl.window);
    EXPECT_TRUE(t.records.tabl.visible);
    const RecordEntryWindow& w = *t.records.tabl.window;
    EXPECT_EQ(w.Label1.caption, "Вы прошли до");
    EXPECT_EQ(w.Label2.caption, "7");
    EXPECT_EQ(w.Label3.caption, "уровня!");
    EXPECT_EQ(w.Label4.caption, "Введите своё имя");
    EXPECT_EQ(w.Text1.text, "");
    EXPECT_EQ(w.r, 7);
}

TEST(RecordEntry, OkStoresLevelAndNameAsTypedThenHides)
{
    // Names go to the file byte for byte, with only the line ending added: an empty one, outer
    // spaces and markup are neither refused, trimmed nor escaped.
    for (const std::string name : {"Вася", "", " spaced ", "<b>x</b>"}) {
        Tables t;
        t.records.offerRecord(12);
        t.records.tabl.window->Text1.text = name;
        t.records.storeRecord();
        EXPECT_EQ(t.files.file("rec.txt"), "12\r\n");
        EXPECT_EQ(t.files.file("reco.txt"), name + "\r\n");
        EXPECT_FALSE(t.records.tabl.visible);
        ASSERT_TRUE(t.records.tabl.window) << "hidden, not destroyed";
        EXPECT_EQ(t.records.tabl.window->playerName, name);
    }
}

TEST(RecordEntry, ASecondRecordKeepsTheTypedNameAndTakesTheNewLevel)
{
    Tables t;
    t.records.offerRecord(3);
    t.records.tabl.window->Text1.text = "Оля";
    t.records.storeRecord();
    // Opens the same window again: the level is replaced, while the text box keeps what the player
    // typed last time.
    t.records.offerRecord(5);
    EXPECT_TRUE(t.records.tabl.visible);
    EXPECT_EQ(t.records.tabl.window->Text1.text, "Оля");
    EXPECT_EQ(t.records.tabl.window->Label2.caption, "5");
    EXPECT_EQ(t.records.tabl.window->r, 5);
}

TEST(RecordEntry, AFailedWriteKeepsTheWindowUpWithTheName)
{
    Tables t;
    t.records.offerRecord(3);
    t.records.tabl.window->Text1.text = "Оля";
    t.files.calls.failOn = "write";
    t.files.calls.failWith = ENOSPC;
    t.records.storeRecord();
    EXPECT_TRUE(t.records.tabl.visible);
    EXPECT_EQ(t.records.tabl.window->Text1.text, "Оля");
    // The level and the name belong together, so a failed write must not leave one file without
    // the other.
    EXPECT_EQ(t.files.inFolder(), std::vector<std::string>{}) << "neither file, and no temporary one";
    ASSERT_EQ(t.shell.boxes.size(), 1u) << "one warning";
    EXPECT_NE(t.shell.boxes[0].text.find("диск заполнен"), std::string::npos);
    // Nothing here clears the failure set above; it applies to the first attempt only, and the
    // second goes through.
    t.records.storeRecord();
    EXPECT_FALSE(t.records.tabl.visible) << "OK again, with room on the disk, stores";
    EXPECT_EQ(t.files.file("reco.txt"), "Оля\r\n");
}

// One race between two games over the same table; `outdone` says whether the other game's record
// must survive the OK.
struct Meanwhile {
    const char* what;
    std::int16_t offered;  // the level "Победа" was opened for, over a table of one level less
    std::int16_t level;    // and what another game stored while it was open
    std::string name;
    bool outdone;
};

TEST(RecordEntry, ARecordStoredMeanwhileIsNeverReplacedByALowerOrEqualOneButAResetIs)
{
    // A stored level equal to or above the offered one wins, except when the table looks like a
    // reset: level 1 with a blank name. So 12 stays against 9 and 5 gives way to it, while level 1
    // with no name gives way even to an offered -3, which it would beat by number.
    const Meanwhile cases[] = {
        {"a higher record", 9, 12, "Вера", true},
        {"the same level", 9, 9, "Вера", true},
        {"a reset", 9, 1, " ", false},
        {"a lower record", 9, 5, "Вера", false},
        {"a reset, under a record of level -3", -3, 1, " ", false},
        {"a record of level 1 with a name, under one of level 1", 1, 1, "Вера", true},
        {"a record of level 1 with no name, as a reset leaves it", 1, 1, "", false},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.what);
        Tables t;
        // Starts one level below the offer, for instance 8 for 9 or -4 for -3, so the offer beats
        // the table at the time the window opens.
        ASSERT_EQ(t.files.recordStore().store(static_cast<std::int16_t>(c.offered - 1), "Аня"), std::nullopt);
        t.records.offerRecord(c.offered);
        t.records.tabl.window->Text1.text = "Оля";
        // A second store over the same folder plays the other game: it shares nothing with the
        // first but the files.
        RecordStore otherGame([&] { return t.files.folder().string(); });
        ASSERT_EQ(otherGame.store(c.level, c.name), std::nullopt);
        t.records.storeRecord();
        EXPECT_FALSE(t.records.tabl.visible) << "«Победа» closes either way";
        if (c.outdone) {
            EXPECT_EQ(t.files.file("rec.txt"), std::to_string(c.level) + "\r\n") << "the better record stays";
            EXPECT_EQ(t.files.file("reco.txt"), c.name + "\r\n");
            ASSERT_EQ(t.shell.boxes.size(), 1u);
            EXPECT_EQ(t.shell.boxes[0].style, BoxStyle::Information);
            // Names both levels and the other player, so the loser of the race can see why nothing
            // was written.
            EXPECT_EQ(t.shell.boxes[0].text, "Пока окно было открыто, в таблицу победителя записали уровень " +
                                                    std::to_string(c.level) + ", игрок «" + c.name +
                                                    "». Ваш уровень " + std::to_string(c.offered) +
                                                    " его не превышает и не записан.");
        } else {
            EXPECT_EQ(t.files.file("rec.txt"), std::to_string(c.offered) + "\r\n");
            EXPECT_EQ(t.files.file("reco.txt"), "Оля\r\n");
            EXPECT_TRUE(t.shell.boxes.empty());
        }
    }
}

// The game's own reset while "Победа" waits: the reset stands until OK, which then stores over it.
TEST(RecordEntry, AResetOfThisGameWhileTheWindowIsOpenIsReplacedByItsOk)
{
    Tables t;
    ASSERT_EQ(t.files.recordStore().store(0, "Аня"), std::nullopt);
    // The offer is level 1 on purpose: the reset below writes level 1 too, and only its blank name
    // keeps it from counting as an equal record that would win.
    t.records.offerRecord(1);
    t.records.tabl.window->Text1.text = "Оля";
    t.records.resetTable();
    EXPECT_TRUE(t.records.tabl.visible) << "the reset leaves «Победа» alone";
    EXPECT_EQ(t.records.tabl.window->Label2.caption, "1");
    // The file holds a single space for the name after a reset, and reading gives that back as an
    // empty one.
    EXPECT_EQ(t.files.recordStore().readPair(), (RecordStore::Pair{1, ""}));
    t.records.storeRecord();
    EXPECT_EQ(t.files.recordStore().readPair(), (RecordStore::Pair{1, "Оля"}));
    EXPECT_TRUE(t.shell.boxes.empty()) << "no word of a better record";
}

TEST(RecordEntry, TheBoxOfAnOutdoneRecordFitsOnTheScreenWhateverTheNameStored)
{
    Tables t;
    t.records.offerRecord(9);
    std::string name;
    // A name this long can come from the file, whatever the text box would accept, so the box has
    // to shorten it on its own.
    while (name.size() < 100000)
        name += "Ёжик в тумане, ";
    ASSERT_EQ(t.files.recordStore().store(12, name), std::nullopt);
    t.records.storeRecord();
    ASSERT_EQ(t.shell.boxes.size(), 1u);
    // Counted in bytes, and a Cyrillic letter takes two in UTF-8, so the text is shorter still in
    // characters.
    EXPECT_LE(t.shell.boxes[0].text.size(), 600u) << "a few lines";
    EXPECT_NE(t.shell.boxes[0].text.find("«Ёжик в тумане, Ёжик"), std::string::npos);
}

TEST(WinnerView, ShowsWhatTheFilesHoldReadAfreshEachTime)
{
    Tables t;
    t.records.resetTable();
    EXPECT_EQ(t.files.file("rec.txt"), "1\r\n");
    EXPECT_EQ(t.files.file("reco.txt"), " \r\n");
    t.records.showWinner(t.state);
    ASSERT_TRUE(t.records.tabl2.window);
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "");
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "1");
    EXPECT_EQ(t.records.tabl2.window->Label3.caption, "Раунд");

    t.records.offerRecord(12);
    t.records.tabl.window->Text1.text = "Коля";
    t.records.storeRecord();
    // Storing changes the files only; the open window catches up at the next showWinner, which
    // reads them again.
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "1") << "an open view is a snapshot";
    t.records.showWinner(t.state);
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "Коля");
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "12");
    // showWinner leaves the pair in the game state as well as in the window, and both keep it
    // through the reset below.
    EXPECT_EQ(t.state.winnerName, "Коля");
    EXPECT_EQ(t.state.winnerLevel, 12);
    EXPECT_TRUE(t.records.tabl2.visible);

    t.records.resetTable();
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "Коля") << "a reset leaves the view alone";
    EXPECT_EQ(t.state.winnerLevel, 12);
    t.records.hideWinner();
    EXPECT_FALSE(t.records.tabl2.visible);
}

TEST(WinnerView, OnAFreshMachineShowsAFreshTable)
{
    Tables t;
    t.records.showWinner(t.state);
    // Missing files read as level 1 with no name, the same pair a reset leaves, so the window
    // needs no case of its own for a first run.
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "");
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "1");
    EXPECT_EQ(t.files.inFolder(), std::vector<std::string>{}) << "a read makes nothing";
}

}  // namespace
}  // namespace trempal
