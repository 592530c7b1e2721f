// The winners' table without a display: reading and writing the two files, and the two windows' life cycles.
#include "records/record_store.h"
#include "records/record_windows.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

namespace trempal {
namespace {

using testing::FakePlatform;

// One content of the level file and the number it must read as. An absent content means no file at
// all, which is a different case from an empty file.
struct LevelRead {
    const char* what;
    std::optional<std::string> content;
    std::int16_t level;
};

// Whatever is not a number within 16 signed bits reads as 1, the level of a fresh table: 32767 is
// kept, 32768 falls back to 1. Blanks, a byte-order mark and any line end are tolerated, but a
// number on the second line is not looked for.
TEST(RecordFiles, LevelFileReadsItsNumberOrAsAFreshTable)
{
    const LevelRead cases[] = {
        {"missing file", std::nullopt, 1},
        {"empty file", "", 1},
        {"reset's text", "1\r\n", 1},
        {"a written number", "12\r\n", 12},
        {"blanks around it", "   12  \r\n", 12},
        {"a tab before it", "\t7\r\n", 7},
        {"negative", "-5\r\n", -5},
        {"lowest", "-32768\r\n", -32768},
        {"highest", "32767\r\n", 32767},
        {"out of range", "99999\r\n", 1},
        {"just out of range", "32768\r\n", 1},
        {"below range", "-32769\r\n", 1},
        {"letters", "abc\r\n", 1},
        {"a sign alone", "-\r\n", 1},
        {"no line end", "9", 9},
        {"CR only", "9\r", 9},
        {"behind a byte-order mark", "\xEF\xBB\xBF 12 \r\n", 12},
        {"a number on the second line only", "\r\n12\r\n", 1},
    };
    for (const auto& c : cases) {
        FakePlatform platform;
        // Without this test the missing file would be created, and the first case would be the
        // same as the second.
        if (c.content)
            platform.put("rec.txt", *c.content);
        // The level can be read alone or together with the name, and both ways must agree on each
        // odd content.
        EXPECT_EQ(platform.recordStore().readLevel(), c.level) << c.what;
        EXPECT_EQ(platform.recordStore().readPair().level, c.level) << c.what;
        EXPECT_EQ(platform.file("rec.txt"), c.content) << c.what << ": a read changes and creates nothing";
        // The whole folder is listed, so that a read which creates the name file or a temporary
        // one is caught too.
        EXPECT_EQ(platform.inFolder(), c.content ? std::vector<std::string>{"rec.txt"} : std::vector<std::string>{})
            << c.what;
    }
}

// Blanks before the name are dropped and those after it kept, so a file holding one blank gives an
// empty name. Quotes, commas and markup are plain characters of the name, and the second line is
// ignored.
TEST(RecordFiles, NameFileReadsTheFirstLineAfterBlanks)
{
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, ""},         {" \r\n", ""},          {"\r\n", ""},
        {"Вася\r\n", "Вася"},       {"  Вася\r\n", "Вася"}, {"Вася Пупкин \r\n", "Вася Пупкин "},
        {"a, \"b\"\r\nc\r\n", "a, \"b\""}, {"<b>x</b>\n", "<b>x</b>"},
    };
    for (const auto& [content, name] : cases) {
        FakePlatform platform;
        if (content)
            platform.put("reco.txt", *content);
        EXPECT_EQ(platform.recordStore().readPair().name, name) << (content ? *content : "missing");
    }
}

TEST(RecordFiles, EachStoreIsOneItemAndALineEndInEachFileReplacingTheWholeFile)
{
    FakePlatform platform;
    // Both old contents are longer than the new ones, so a write over the start of the file,
    // without replacing it, would leave a tail behind.
    platform.put("rec.txt", "12345678\r\n");
    platform.put("reco.txt", "A much longer earlier name\r\n");
    // No value means success; a failed store returns what went wrong.
    EXPECT_EQ(platform.recordStore().store("3", "Петя"), std::nullopt);
    EXPECT_EQ(platform.file("rec.txt"), "3\r\n");
    EXPECT_EQ(platform.file("reco.txt"), "Петя\r\n");
    EXPECT_EQ(platform.recordStore().readPair().name, "Петя");
    EXPECT_EQ(platform.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"})) << "nothing left beside them";
}

// The fault is injected into the platform's calls, so the refusal does not depend on the rights of
// the user who runs the tests.
TEST(RecordFiles, AFailedStoreIsToldWithThePathAndTheReason)
{
    FakePlatform platform;
    RecordWindows records{platform, platform.recordStore()};
    platform.put("rec.txt", "4\r\n");
    platform.calls.failOn = "create";
    platform.calls.failWith = EACCES;
    records.resetTable();
    // A store that fails must leave the earlier record untouched, which is also what the warning
    // tells the player.
    EXPECT_EQ(platform.file("rec.txt"), "4\r\n");
    // Asserted rather than expected, because the lines below index the first box.
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].style, BoxStyle::Warning);
    EXPECT_EQ(platform.boxes[0].title, "Таблица победителя");
    EXPECT_NE(platform.boxes[0].text.find(platform.recordStore().path("rec.txt")), std::string::npos);
    EXPECT_NE(platform.boxes[0].text.find("Нет доступа"), std::string::npos);
    EXPECT_NE(platform.boxes[0].text.find("Таблица осталась прежней."), std::string::npos);
}

// Characters, not bytes, of the longest line of `text`.
std::size_t widestLine(const std::string& text)
{
    std::size_t widest = 0, line = 0;
    for (char c : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a two-byte
        // Cyrillic letter counts once. The maximum is taken at each character, so the last line
        // counts without a line break: "Ёж\nabc" gives 3.
        if (c == '\n')
            line = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            widest = std::max(widest, ++line);
    }
    return widest;
}

TEST(RecordFiles, AWarningFitsOnTheScreenWhateverThePathsLength)
{
    FakePlatform platform;
    std::filesystem::path folder = platform.folder();
    // Each step adds a component of 200 letters and a separator, until the path has at least 4000
    // bytes. The folder is not created; the injected fault stands in for the system's refusal.
    while (folder.string().size() < 4000)
        folder /= std::string(200, 'd');
    // A store of its own over the long path, sharing the platform's calls so that the fault set
    // below reaches it.
    RecordStore store([&] { return folder.string(); }, platform.calls);
    RecordWindows records{platform, store};
    platform.calls.failOn = "openFolder, made";
    platform.calls.failWith = ENAMETOOLONG;
    records.resetTable();
    ASSERT_EQ(platform.boxes.size(), 1u);
    const std::string& text = platform.boxes[0].text;
    // The limit holds for each line of the text, so a long path has to be shortened, not just
    // wrapped onto the next line by chance.
    EXPECT_LE(widestLine(text), 160u) << text;
    EXPECT_NE(text.find("…"), std::string::npos) << "the path is cut in its middle";
    EXPECT_NE(text.find(folder.string().substr(0, 20)), std::string::npos) << "where it begins";
    // The line break belongs to the search: it shows that the end of the path survived, and not
    // merely some stretch of it.
    EXPECT_NE(text.find("ddd\n"), std::string::npos) << "and where it ends";
    EXPECT_NE(text.find("Путь к папке таблицы слишком длинный."), std::string::npos) << text;
}

// A fresh folder, the windows over it and a game state for each test. The platform comes first
// because the windows are built from it.
struct Tables {
    FakePlatform platform;
    RecordWindows records{platform, platform.recordStore()};
    GameState state;
};

TEST(RecordEntry, FirstRecordOpensTheWindowWithTheLevelAndAnEmptyBox)
{
    Tables t;
    t.records.offerRecord(7);
    // The window does not exist until a record is offered, and the reference below needs it.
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

// The name goes to the file exactly as typed, blanks at both ends included; dropping the leading
// ones is left to the reading side.
TEST(RecordEntry, OkStoresLevelAndNameAsTypedThenHides)
{
    for (const std::string name : {"Вася", "", " spaced ", "<b>x</b>"}) {
        // New tables for each name: with level 12 already stored by the pass before, the next 12
        // would not exceed it and would not be written.
        Tables t;
        t.records.offerRecord(12);
        t.records.tabl.window->Text1.text = name;
        t.records.storeRecord();
        EXPECT_EQ(t.platform.file("rec.txt"), "12\r\n");
        EXPECT_EQ(t.platform.file("reco.txt"), name + "\r\n");
        EXPECT_FALSE(t.records.tabl.visible);
        ASSERT_TRUE(t.records.tabl.window) << "hidden, not destroyed";
        EXPECT_EQ(t.records.tabl.window->playerName, name);
    }
}

// The window is hidden and shown again, not rebuilt, so the text is still there, while the level
// has to be set anew with each offer.
TEST(RecordEntry, ASecondRecordKeepsTheTypedNameAndTakesTheNewLevel)
{
    Tables t;
    t.records.offerRecord(3);
    t.records.tabl.window->Text1.text = "Оля";
    t.records.storeRecord();
    t.records.offerRecord(5);
    EXPECT_TRUE(t.records.tabl.visible);
    EXPECT_EQ(t.records.tabl.window->Text1.text, "Оля");
    EXPECT_EQ(t.records.tabl.window->Label2.caption, "5");
    EXPECT_EQ(t.records.tabl.window->r, 5);
}

// A full disk must not cost the player the name: the window stays open with the text in it, and OK
// can be pressed again.
TEST(RecordEntry, AFailedWriteKeepsTheWindowUpWithTheName)
{
    Tables t;
    t.records.offerRecord(3);
    t.records.tabl.window->Text1.text = "Оля";
    t.platform.calls.failOn = "write";
    t.platform.calls.failWith = ENOSPC;
    t.records.storeRecord();
    EXPECT_TRUE(t.records.tabl.visible);
    EXPECT_EQ(t.records.tabl.window->Text1.text, "Оля");
    // The level and the name belong together, so a failed write may not leave one of them behind.
    EXPECT_EQ(t.platform.inFolder(), std::vector<std::string>{}) << "neither file, and no temporary one";
    ASSERT_EQ(t.platform.boxes.size(), 1u) << "one warning";
    EXPECT_NE(t.platform.boxes[0].text.find("диск заполнен"), std::string::npos);
}

// The level is text, since that is the form in which the store takes it.
struct Meanwhile {
    const char* what;
    std::string level, name;  // what another game stored while "Победа" was open for level 9
    bool outdone;
};

// The table is read again at the moment of OK, not trusted from the time of the offer. Against a
// level of 9, a stored 12 or 9 stays and the player is told so; a stored 1 or 5 is replaced
// without a word. An equal level leaves the earlier winner in place.
TEST(RecordEntry, ARecordStoredMeanwhileIsNeverReplacedByALowerOrEqualOne)
{
    const Meanwhile cases[] = {
        {"a higher record", "12", "Вера", true},
        {"the same level", "9", "Вера", true},
        {"a reset", "1", " ", false},
        {"a lower record", "5", "Вера", false},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.what);
        Tables t;
        t.records.offerRecord(9);
        t.records.tabl.window->Text1.text = "Оля";
        // A second store over the same folder acts as the other game: the windows under test learn
        // of its record only through the files.
        RecordStore otherGame([&] { return t.platform.folder().string(); });
        ASSERT_EQ(otherGame.store(c.level, c.name), std::nullopt);
        t.records.storeRecord();
        EXPECT_FALSE(t.records.tabl.visible) << "«Победа» closes either way";
        if (c.outdone) {
            EXPECT_EQ(t.platform.file("rec.txt"), c.level + "\r\n") << "the better record stays";
            EXPECT_EQ(t.platform.file("reco.txt"), c.name + "\r\n");
            ASSERT_EQ(t.platform.boxes.size(), 1u);
            EXPECT_EQ(t.platform.boxes[0].style, BoxStyle::Information);
            EXPECT_EQ(t.platform.boxes[0].text, "Пока окно было открыто, в таблицу победителя записали уровень " +
                                                    c.level + ", игрок «" + c.name +
                                                    "». Ваш уровень 9 его не превышает и не записан.");
        } else {
            EXPECT_EQ(t.platform.file("rec.txt"), "9\r\n");
            EXPECT_EQ(t.platform.file("reco.txt"), "Оля\r\n");
            EXPECT_TRUE(t.platform.boxes.empty());
        }
    }
}

// The name comes from a file and can have any length, so the box has to shorten it before showing
// it.
TEST(RecordEntry, TheBoxOfAnOutdoneRecordFitsOnTheScreenWhateverTheNameStored)
{
    Tables t;
    t.records.offerRecord(9);
    std::string name;
    while (name.size() < 100000)
        name += "Ёжик в тумане, ";
    // Level 12 beats the 9 on offer, which is what brings up the box with the stored name in it.
    ASSERT_EQ(t.platform.recordStore().store("12", name), std::nullopt);
    t.records.storeRecord();
    ASSERT_EQ(t.platform.boxes.size(), 1u);
    // Counted in bytes, so the bound is tighter in letters: a Cyrillic one takes two.
    EXPECT_LE(t.platform.boxes[0].text.size(), 600u) << "a few lines";
    // The start of the name is kept, so the player can still tell whose record it is.
    EXPECT_NE(t.platform.boxes[0].text.find("«Ёжик в тумане, Ёжик"), std::string::npos);
}

// Each call of showWinner() reads the files and copies the result into the window and into the
// game state. Between calls the open view does not follow the table, whether a record is stored or
// a reset is made.
TEST(WinnerView, ShowsWhatTheFilesHoldReadAfreshEachTime)
{
    Tables t;
    t.records.resetTable();
    EXPECT_EQ(t.platform.file("rec.txt"), "1\r\n");
    EXPECT_EQ(t.platform.file("reco.txt"), " \r\n");
    t.records.showWinner(t.state);
    ASSERT_TRUE(t.records.tabl2.window);
    // The reset wrote one blank as the name, and the blank is skipped on reading.
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "");
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "1");
    EXPECT_EQ(t.records.tabl2.window->Label3.caption, "Раунд");

    t.records.offerRecord(12);
    t.records.tabl.window->Text1.text = "Коля";
    t.records.storeRecord();
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "1") << "an open view is a snapshot";
    // Called while the view is still open: it takes the new values without having to be hidden
    // first.
    t.records.showWinner(t.state);
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "Коля");
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "12");
    EXPECT_EQ(t.state.winnerName, "Коля");
    EXPECT_EQ(t.state.winnerLevel, 12);
    EXPECT_TRUE(t.records.tabl2.visible);

    t.records.resetTable();
    // Both the captions and the state keep the last values read, although the files now hold level
    // 1 again.
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "Коля") << "a reset leaves the view alone";
    EXPECT_EQ(t.state.winnerLevel, 12);
    t.records.hideWinner();
    EXPECT_FALSE(t.records.tabl2.visible);
}

// With no files the view falls back to an empty name and level 1, the same as after a reset, but
// the folder stays empty.
TEST(WinnerView, OnAFreshMachineShowsAFreshTable)
{
    Tables t;
    t.records.showWinner(t.state);
    EXPECT_EQ(t.records.tabl2.window->Label1.caption, "");
    EXPECT_EQ(t.records.tabl2.window->Label2.caption, "1");
    EXPECT_EQ(t.platform.inFolder(), std::vector<std::string>{}) << "a read makes nothing";
}

}  // namespace
}  // namespace trempal
