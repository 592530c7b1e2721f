// The Win32 platform on real files: the ANSI code page both ways, names it cannot hold refused, atomic replacement,
// the folder made on first write, and the old table in "C:\windows\system" read while the new folder lacks it.
#include "window/win32/platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;

// Every test gets its own root: "system" under it plays the old Windows folder, and folder() is
// where new records go. platform() only passes both paths on, so tests can lay out files before or
// after calling it. The destructor deletes the whole tree.
class Win32Files : public ::testing::Test {
protected:
    Win32Files()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id and test name keep simultaneous runs apart. Process ids are reused, so
        // the tree is removed first in case an aborted run left one under the same name.
        root = fs::path(temp) / ("trempal-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Only "system" is made. folder() and its parent must stay absent, because the first-store
        // test asserts that before it stores.
        fs::create_directories(root / "system");
    }
    ~Win32Files() override { fs::remove_all(root); }

    Win32Platform platform(UINT codePage) { return {folder().wstring(), (root / "system").wstring(), codePage}; }
    // The Cyrillic parent makes every test go through a path that a Western code page cannot
    // spell, hence the wide strings handed to the platform.
    fs::path folder() const { return root / L"Пользователь" / "trempal"; }

    static std::string bytes(const fs::path& file)
    {
        // Binary mode matters: text mode on Windows would turn "\r\n" into "\n" and hide the line
        // ends the tests compare.
        std::ifstream in(file, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
    }
    static void put(const fs::path& file, std::string_view content)
    {
        // Makes folder() too when a test puts a file there, so a test about a missing folder must
        // not call this for it first.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, while ElementsAre compares position by position.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

struct Encoding {
    UINT codePage;
    const char* name;   // UTF-8, as the records code hands it over
    const char* bytes;  // in the file, or nullptr for a name the code page cannot hold
};

TEST_F(Win32Files, NamesAreStoredInTheCodePageOrRefusedAndReadBackAsTyped)
{
    const Encoding cases[] = {
        {1251, "Вася", "\xC2\xE0\xF1\xFF\r\n"},
        {1251, "Ёжик ёж", "\xA8\xE6\xE8\xEA \xB8\xE6\r\n"},
        {1252, "José", "Jos\xE9\r\n"},
        {1252, "Вася", nullptr},
        // Best fit would store these as "Jose" and "A": a name comes back as typed or not at all.
        {1251, "José", nullptr},
        {1251, "Ā", nullptr},
        {1251, "Вася 😀", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in code page " + std::to_string(c.codePage));
        fs::remove_all(folder());
        Win32Platform files = platform(c.codePage);
        put(folder() / "reco.txt", "old\r\n");
        const auto failure = files.replaceRecordFile("reco.txt", std::string(c.name) + "\r\n");
        if (c.bytes) {
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(bytes(folder() / "reco.txt"), c.bytes);
            EXPECT_EQ(files.readRecordFile("reco.txt"), std::string(c.name) + "\r\n");
        } else {
            ASSERT_TRUE(failure.has_value());
            EXPECT_THAT(*failure, ::testing::HasSubstr("кодовой странице Windows " + std::to_string(c.codePage)));
            EXPECT_EQ(bytes(folder() / "reco.txt"), "old\r\n");
        }
        EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("reco.txt"));  // no temporary file left behind
    }
}

TEST_F(Win32Files, FirstWriteMakesTheFolderAndEveryWriteReplacesTheWholeFile)
{
    Win32Platform files = platform(1251);
    ASSERT_FALSE(fs::exists(folder().parent_path()));
    EXPECT_EQ(files.replaceRecordFile("reco.txt", "Очень длинное имя прежнего победителя\r\n"), std::nullopt);
    EXPECT_EQ(files.replaceRecordFile("reco.txt", "Ян\r\n"), std::nullopt);
    EXPECT_EQ(files.replaceRecordFile("rec.txt", "12\r\n"), std::nullopt);
    EXPECT_EQ(bytes(folder() / "reco.txt"), "\xDF\xED\r\n");
    EXPECT_EQ(bytes(folder() / "rec.txt"), "12\r\n");
    EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt"));
}

TEST_F(Win32Files, AFileThatCannotBeReplacedKeepsWhatWasThereAndSaysWhy)
{
    Win32Platform files = platform(1251);
    fs::create_directories(folder() / "rec.txt");  // a folder where the file should be
    const auto failure = files.replaceRecordFile("rec.txt", "5\r\n");
    EXPECT_EQ(failure, "Не удалось заменить прежний файл новым.");
    EXPECT_TRUE(fs::is_directory(folder() / "rec.txt"));
    EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt"));

    put(root / "blocked", "a file, so no folder can be made beneath it");
    Win32Platform blocked(((root / "blocked") / "trempal").wstring(), (root / "system").wstring(), 1251);
    const auto noFolder = blocked.replaceRecordFile("rec.txt", "5\r\n");
    ASSERT_TRUE(noFolder.has_value());
    EXPECT_THAT(*noFolder, ::testing::StartsWith("Не удалось создать папку "));
}

TEST_F(Win32Files, TheOldTableIsReadOnlyWhileTheNewFolderLacksTheFile)
{
    Win32Platform files = platform(1251);
    EXPECT_EQ(files.readRecordFile("rec.txt"), std::nullopt);

    put(root / "system" / "rec.txt", "7\r\n");
    put(root / "system" / "reco.txt", "\xCF\xE5\xF2\xFF\r\n");
    EXPECT_EQ(files.readRecordFile("rec.txt"), "7\r\n");
    EXPECT_EQ(files.readRecordFile("reco.txt"), "Петя\r\n");

    // Writes go to the new folder only, and from then on it is the one read.
    EXPECT_EQ(files.replaceRecordFile("rec.txt", "9\r\n"), std::nullopt);
    EXPECT_EQ(files.readRecordFile("rec.txt"), "9\r\n");
    EXPECT_EQ(bytes(root / "system" / "rec.txt"), "7\r\n");
    EXPECT_EQ(files.readRecordFile("reco.txt"), "Петя\r\n");

    // A file that is there but cannot be read is not the old one.
    fs::create_directories(folder() / "reco.txt");
    EXPECT_EQ(files.readRecordFile("reco.txt"), std::nullopt);
}

TEST_F(Win32Files, AFileSavedAsUtf8KeepsItsTextAndItsMark)
{
    Win32Platform files = platform(1251);
    put(folder() / "reco.txt", "\xEF\xBB\xBFМаша\r\n");
    EXPECT_EQ(files.readRecordFile("reco.txt"), "\xEF\xBB\xBFМаша\r\n");
}

TEST_F(Win32Files, ThePlayerSeesThePathOfTheFileInTheUserFolder)
{
    EXPECT_EQ(platform(1251).recordPath("rec.txt"), utf8(folder().wstring()) + "\\rec.txt");
    wchar_t appData[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    EXPECT_EQ(Win32Platform().recordPath("reco.txt"), utf8(appData) + "\\trempal\\reco.txt");
}

}  // namespace
}  // namespace trempal::win32
