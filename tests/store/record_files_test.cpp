// The winners' table's two files as the store reads and writes them: one item each, and a fresh table's level
// wherever a file holds none.
#include "store/record_store.h"
#include "support/scratch_table.h"

#include <gtest/gtest.h>

#include <random>

namespace trempal {
namespace {

using testing::ScratchTable;

// The generator has a fixed seed, so each run reads the same bytes. The first byte is then set to
// 0xFF, which is no digit, sign or blank and does not open a byte-order mark, so no number can
// start there whatever the random bytes after it hold.
std::string randomMegabyteWithNoNumberFirst()
{
    std::mt19937 random(20240611);
    std::string bytes(1 << 20, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    bytes[0] = '\xFF';
    return bytes;
}

// No content means that no file is laid at all, which is a different case from an empty string, an
// empty file.
struct LevelRead {
    const char* what;
    std::optional<std::string> content;
    std::int16_t level;
};

TEST(RecordFiles, LevelFileReadsItsNumberOrAsAFreshTable)
{
    // A number outside 16 bits is not clamped to the nearest end: 32767 reads as itself, but 32768
    // and 99999 read as 1, just as letters do.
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
        {"a megabyte of random bytes", randomMegabyteWithNoNumberFirst(), 1},
    };
    for (const auto& c : cases) {
        ScratchTable files;
        if (c.content)
            files.put("rec.txt", *c.content);
        EXPECT_EQ(files.recordStore().readLevel(), c.level) << c.what;
        // The level is read both alone and as part of the pair, and the two ways must agree on
        // damaged files too.
        EXPECT_EQ(files.recordStore().readPair().level, c.level) << c.what;
        EXPECT_EQ(files.file("rec.txt"), c.content) << c.what << ": a read changes and creates nothing";
        EXPECT_EQ(files.inFolder(), c.content ? std::vector<std::string>{"rec.txt"} : std::vector<std::string>{})
            << c.what;
    }
}

TEST(RecordFiles, NameFileReadsTheFirstLineAfterBlanks)
{
    // Blanks go from the front alone, so "Вася Пупкин " keeps its last space. CR, LF or both end
    // the line, and what follows them is ignored.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, ""},         {" \r\n", ""},          {"\r\n", ""},
        {"Вася\r\n", "Вася"},       {"  Вася\r\n", "Вася"}, {"Вася Пупкин \r\n", "Вася Пупкин "},
        {"a, \"b\"\r\nc\r\n", "a, \"b\""}, {"<b>x</b>\n", "<b>x</b>"},
        {"\xEF\xBB\xBF" "Аня\r\n", "Аня"},   {"Вася\rПетя\r", "Вася"},
    };
    for (const auto& [content, name] : cases) {
        ScratchTable files;
        if (content)
            files.put("reco.txt", *content);
        EXPECT_EQ(files.recordStore().readPair().name, name) << (content ? *content : "missing");
    }
}

TEST(RecordFiles, EachStoreIsOneItemAndALineEndInEachFileReplacingTheWholeFile)
{
    // Both old files are longer than what replaces them. Written over in place without truncation,
    // "3\r\n" would leave the tail of the ten old bytes behind it.
    ScratchTable files;
    files.put("rec.txt", "12345678\r\n");
    files.put("reco.txt", "A much longer earlier name\r\n");
    EXPECT_EQ(files.recordStore().store(3, "Петя"), std::nullopt);
    EXPECT_EQ(files.file("rec.txt"), "3\r\n");
    EXPECT_EQ(files.file("reco.txt"), "Петя\r\n");
    EXPECT_EQ(files.recordStore().readPair().name, "Петя");
    EXPECT_EQ(files.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"})) << "nothing left beside them";
}

}  // namespace
}  // namespace trempal
