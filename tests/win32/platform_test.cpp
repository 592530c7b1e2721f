// The Win32 platform's record store on real files: the ANSI code page both ways and UTF-8 for names it cannot hold,
// the folder made on first store, the old table in "C:\windows\system" read while the new folder lacks the pair, a
// read-only file, the lock file held by another program, a helper file hard-linked elsewhere, and a folder deeper
// than a plain path can name.
#include "core/text.h"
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

// A folder as Windows names it past MAX_PATH, for the test's own look at what the store left there.
std::wstring beyondMaxPath(const std::wstring& absolute) { return L"\\\\?\\" + absolute; }

// `folder` and all it holds, however deep: std::filesystem stops at MAX_PATH.
void removeAll(const std::wstring& folder)
{
    // The prefix switches off path parsing, so every path handed in must be absolute and use
    // backslashes. A folder that does not exist gives an invalid search handle, and the rest then
    // fails quietly, which lets callers clear a place that may be empty.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((beyondMaxPath(folder) + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName, path = folder + L"\\" + name;
            // The two dot entries must be passed over, or the recursion would enter the same
            // folder again without end. In a do-while, continue jumps to the FindNextFileW
            // condition, so the search still moves on.
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeAll(path);
            // DeleteFileW refuses a read-only file, and a test that stops early may leave one. For
            // a subfolder the recursion has already removed, both calls simply fail.
            SetFileAttributesW(beyondMaxPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(beyondMaxPath(path).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // RemoveDirectoryW takes only an empty folder, so this has to come after the loop and after
    // the search handle, which keeps the folder in use, is closed.
    RemoveDirectoryW(beyondMaxPath(folder).c_str());
}

// Gives each test its own tree under the temporary folder: "system" stands for the old table's
// place and folder() for the new one. Only "system" exists at the start, so a test that needs
// files in the new folder puts them there or stores first.
class Win32Files : public ::testing::Test {
protected:
    Win32Files()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps simultaneous runs apart and the test name keeps tests of one run
        // apart. Windows reuses process ids, so a tree left by an earlier run is cleared before
        // use.
        root = fs::path(temp) / ("trempal-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        removeAll(root.wstring());
        fs::create_directories(root / "system");
    }
    ~Win32Files() override { removeAll(root.wstring()); }

    // Each call builds a new platform over the same two folders; what one of them stored, another
    // can find only through the files.
    Win32Platform platform(UINT codePage) { return {folder().wstring(), (root / "system").wstring(), codePage}; }
    fs::path folder() const { return root / L"Пользователь" / "trempal"; }

    static std::string bytes(const fs::path& file)
    {
        // Binary mode keeps "\r\n" as two bytes, so the line ends are compared as well. A missing
        // file gives a text of its own, distinct from the empty string of an empty file.
        std::ifstream in(file, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
    }
    static void put(const fs::path& file, std::string_view content)
    {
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

// One name, the code page the platform is given, and the exact bytes reco.txt must then hold.
struct Encoding {
    UINT codePage;
    const char* name;   // UTF-8, as the records code hands it over
    std::string bytes;  // in the file
};

// The UTF-8 byte order mark, which tells a name stored as UTF-8 from one in the code page.
const std::string kMark = "\xEF\xBB\xBF";

TEST_F(Win32Files, NamesAreStoredInTheCodePageWhereItHoldsThemOtherwiseAsUtf8AndReadBackAsTyped)
{
    // The same name takes either form depending on the page: "Вася" is four single bytes under
    // 1251, but under 1252, which has no Cyrillic, it is the mark followed by UTF-8.
    const Encoding cases[] = {
        {1251, "Вася", "\xC2\xE0\xF1\xFF\r\n"},
        {1251, "Ёжик ёж", "\xA8\xE6\xE8\xEA \xB8\xE6\r\n"},
        {1252, "José", "Jos\xE9\r\n"},
        {1252, "", "\r\n"},
        // A Cyrillic name on a Western Windows, and what 1251 lacks: best fit would store "José" as "Jose".
        {1252, "Вася", kMark + "Вася\r\n"},
        {1251, "José", kMark + "José\r\n"},
        {1251, "Ā", kMark + "Ā\r\n"},
        {1251, "Вася 😀", kMark + "Вася 😀\r\n"},
        {1251, "王小明", kMark + "王小明\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in code page " + std::to_string(c.codePage));
        // Each case starts without a folder, so no level, lock file or helper from the case before
        // can affect the result.
        fs::remove_all(folder());
        Win32Platform files = platform(c.codePage);
        // An earlier name file is in place, so the store has to replace one file and create the
        // other.
        put(folder() / "reco.txt", "old\r\n");
        // An empty optional is success; a failed store returns a StoreFailure.
        EXPECT_EQ(files.recordStore().store(5, c.name), std::nullopt);
        EXPECT_EQ(bytes(folder() / "reco.txt"), c.bytes);
        EXPECT_EQ(bytes(folder() / "rec.txt"), "5\r\n");
        EXPECT_EQ(files.recordStore().readPair().name, c.name);
        EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"))
            << "no temporary file left behind";
    }
}

TEST_F(Win32Files, FirstStoreMakesTheFolderAndEveryStoreReplacesTheWholeFiles)
{
    Win32Platform files = platform(1251);
    ASSERT_FALSE(fs::exists(folder().parent_path()));
    // The longest values go first, so a store that merely overwrote the start of a file would
    // show: "12\r\n" over "32767\r\n" would leave "12\r\n7\r\n".
    EXPECT_EQ(files.recordStore().store(32767, "Очень длинное имя прежнего победителя"), std::nullopt);
    EXPECT_EQ(files.recordStore().store(12, "Ян"), std::nullopt);
    EXPECT_EQ(bytes(folder() / "reco.txt"), "\xDF\xED\r\n");
    EXPECT_EQ(bytes(folder() / "rec.txt"), "12\r\n");
    EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"));
}

TEST_F(Win32Files, AFileThatCannotBeReplacedKeepsBothAsTheyWereAndSaysWhy)
{
    Win32Platform files = platform(1251);
    fs::create_directories(folder() / "rec.txt");  // a folder where the file should be
    put(folder() / "reco.txt", "\xDF\xED\r\n");
    const auto failure = files.recordStore().store(5, "Вася");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, StoreFailure::Kind::FolderInPlaceOfFile);
    EXPECT_EQ(failure->path, files.recordStore().path("rec.txt"));
    EXPECT_TRUE(fs::is_directory(folder() / "rec.txt"));
    // Only the level's place is blocked, yet the name must stay "Ян" too: the pair changes as a
    // whole or not at all.
    EXPECT_EQ(bytes(folder() / "reco.txt"), "\xDF\xED\r\n");
    EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"));

    // A file stands where a parent folder is needed, so the failure comes before either record
    // file is reached.
    put(root / "blocked", "a file, so no folder can be made beneath it");
    Win32Platform blocked(((root / "blocked") / "trempal").wstring(), (root / "system").wstring(), 1251);
    const auto noFolder = blocked.recordStore().store(5, "Вася");
    ASSERT_TRUE(noFolder.has_value());
    EXPECT_TRUE(noFolder->folderNotMade);
}

TEST_F(Win32Files, TheOldTableIsReadOnlyWhileTheNewFolderLacksTheFile)
{
    Win32Platform files = platform(1251);
    RecordStore& store = files.recordStore();
    // With no file in either folder the level is 1.
    EXPECT_EQ(store.readLevel(), 1);

    put(root / "system" / "rec.txt", "7\r\n");
    put(root / "system" / "reco.txt", "\xCF\xE5\xF2\xFF\r\n");
    EXPECT_EQ(store.readLevel(), 7);
    EXPECT_EQ(store.readPair().name, "Петя");

    // Stores go to the new folder only, and from then on it is the one read.
    EXPECT_EQ(store.store(9, "Ира"), std::nullopt);
    EXPECT_EQ(store.readLevel(), 9);
    EXPECT_EQ(bytes(root / "system" / "rec.txt"), "7\r\n");
    EXPECT_EQ(store.readPair().name, "Ира");

    // A file that is there but cannot be read is not the old one.
    fs::remove(folder() / "reco.txt");
    // A folder named reco.txt makes the name present but unreadable. The result is an empty name,
    // not "Петя" from the old folder.
    fs::create_directories(folder() / "reco.txt");
    EXPECT_EQ(store.readPair().name, "");
}

TEST_F(Win32Files, OneFolderGivesTheWholePairWhenEitherFileIsThere)
{
    Win32Platform files = platform(1251);
    put(root / "system" / "rec.txt", "7\r\n");
    put(root / "system" / "reco.txt", "\xCF\xE5\xF2\xFF\r\n");
    put(folder() / "reco.txt", "\xC8\xF0\xE0\r\n");
    // The new folder has a name but no level, so the level falls back to 1 and the 7 in the old
    // folder is ignored.
    EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{1, "Ира"})) << "never the old folder's level";
    EXPECT_EQ(files.recordStore().readLevel(), 1);
}

TEST_F(Win32Files, AReadOnlyFileIsNotReplacedAndNothingIsLeftBehind)
{
    Win32Platform files = platform(1251);
    ASSERT_EQ(files.recordStore().store(4, "Аня"), std::nullopt);
    // Each file is made read-only in turn, since a refusal at either one must leave the other
    // unchanged as well.
    for (const char* file : {"rec.txt", "reco.txt"}) {
        SCOPED_TRACE(file);
        const std::wstring path = (folder() / file).wstring();
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        const auto failure = files.recordStore().store(9, "Борис");
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->path, files.recordStore().path(file));
        EXPECT_EQ(failure->kind, StoreFailure::Kind::ReadOnlyFile);
        EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{4, "Аня"}));
        EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"));
        EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY) << "still read-only";
        // Writable again before the next round; otherwise the second round could fail on the first
        // file and report the wrong path.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_EQ(files.recordStore().store(9, "Борис"), std::nullopt) << "writable again, the next store goes through";
}

// A helper file hard-linked to a file of the player's outside the folder is none a store made.
TEST_F(Win32Files, AHelperHardLinkedToAFileOutsideIsNeitherReadNorTakenAsTheTable)
{
    Win32Platform files = platform(1251);
    ASSERT_EQ(files.recordStore().store(4, "Аня"), std::nullopt);
    const fs::path precious = root / "precious.txt";
    put(precious, "7\r\n");
    // A hard link is a second name for the same file, so anything written through a helper would
    // change precious.txt, and a helper taken as the table would give level 7.
    for (const wchar_t* helper : {L"rec.txt~new", L"reco.txt~new"})
        ASSERT_TRUE(CreateHardLinkW((folder() / helper).c_str(), precious.c_str(), nullptr)) << GetLastError();
    // This marker makes the two helpers look like a committed store waiting for its renames, the
    // state in which a reader would otherwise take them as the newer pair.
    put(folder() / "pair~commit", "");
    EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{4, "Аня"}));
    EXPECT_EQ(files.recordStore().store(9, "Борис"), std::nullopt);
    EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{9, "Борис"}));
    EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"));
    EXPECT_EQ(bytes(precious), "7\r\n");
}

// hold_file.exe, beside this test, holding a file until it is let go.
class OtherProgram {
public:
    // Returns only after the child has reported "ready", so a test can store straight away without
    // racing it.
    OtherProgram(const fs::path& file, const wchar_t* how)
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + (fs::path(self).parent_path() / "hold_file.exe").wstring() + L"\" \"" +
                               file.wstring() + L"\" " + how;
        // The TRUE makes both ends of each pipe inheritable, as the child needs for its standard
        // handles.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        CreatePipe(&childIn, &input_, &inherited, 0);
        CreatePipe(&output_, &childOut, &inherited, 0);
        // The ends kept here must not reach the child. If it held a copy of the write end of its
        // own input, closing input_ would never end that input, and the destructor's wait could
        // hang.
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = childIn;
        start.hStdOutput = childOut;
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // CreateProcessW may write into the command line, hence the mutable buffer. Handle
        // inheritance must be on for the standard handles to arrive.
        EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                                   &process_));
        // With this process's copies of the child's ends closed, a child that dies early ends the
        // read below instead of leaving it blocked.
        CloseHandle(childIn);
        CloseHandle(childOut);
        // Five bytes are read at most, so the sixth stays zero and ends the string.
        char ready[6] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(output_, ready, 5, &got, nullptr) && std::string(ready) == "ready")
            << "hold_file.exe did not take the file";
    }
    ~OtherProgram()
    {
        // Closing the pipe is the signal to let go. The wait comes next, because the file is sure
        // to be released only when the process has ended.
        CloseHandle(input_);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(output_);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }

private:
    HANDLE input_ = nullptr, output_ = nullptr;
    PROCESS_INFORMATION process_{};
};

// The way hold_file.exe is told to hold the file, and the failure the store must report for it.
struct Holder {
    const wchar_t* how;
    StoreFailure::Kind kind;
};

TEST_F(Win32Files, ALockFileHeldByAnotherProgramKeepsTheOldPairAndSaysWhoHasIt)
{
    Win32Platform files = platform(1251);
    ASSERT_EQ(files.recordStore().store(4, "Аня"), std::nullopt);
    const Holder holders[] = {
        {L"share", StoreFailure::Kind::InUseByAnotherProgram},
        {L"lock", StoreFailure::Kind::InUseByAnotherGame},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.how);
        {
            // The inner block ends the holder's life before the last store of the round, which
            // must succeed.
            const OtherProgram other(folder() / "trempal.lock", h.how);
            const auto failure = files.recordStore().store(9, "Борис");
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->path, files.recordStore().path("trempal.lock"));
            EXPECT_EQ(failure->kind, h.kind);
            EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{4, "Аня"})) << "reads go on";
            EXPECT_THAT(filesInFolder(), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"));
        }
        EXPECT_EQ(files.recordStore().store(4, "Аня"), std::nullopt) << "let go, the table is the store's again";
    }
}

TEST_F(Win32Files, AFileSavedAsUtf8ReadsAsItsText)
{
    Win32Platform files = platform(1251);
    // The platform runs with 1251, so the mark has to override the code page; the two blanks
    // before the name are dropped.
    put(folder() / "reco.txt", "\xEF\xBB\xBF  Маша\r\n");
    EXPECT_EQ(files.recordStore().readPair().name, "Маша");
}

std::vector<std::string> namesIn(const std::wstring& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // Does the work of filesInFolder() for paths beyond MAX_PATH, and gives a readable entry
    // instead of throwing when the folder is missing.
    HANDLE search = FindFirstFileW((beyondMaxPath(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {"(no folder)"};
    do
        if (std::wstring_view(found.cFileName) != L"." && std::wstring_view(found.cFileName) != L"..")
            names.push_back(utf8(found.cFileName));
    while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

struct DeepFolder {
    const char* what;
    std::wstring folder;  // as the player's profile names it
};

// A deep profile folder, past the 260 characters of a plain Windows path: written with forward slashes and a step
// back, too, as a variable may hold it.
TEST_F(Win32Files, AFolderPathBeyond260CharactersHoldsAWholePairLikeAnyOther)
{
    std::wstring deep = root.wstring();
    // Each pass adds 51 characters, so the path ends between 400 and 450, while each folder name
    // stays well within the limit for a single name.
    while (deep.size() < 400)
        deep += L"\\" + std::wstring(50, L'д');
    std::wstring slashed = deep;
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    const std::wstring folder = deep + L"\\trempal";
    const DeepFolder cases[] = {
        {"as it is", folder},
        {"with forward slashes and a step back", slashed + L"/away/../trempal"},
    };
    for (const DeepFolder& c : cases) {
        SCOPED_TRACE(c.what);
        Win32Platform files(c.folder, (root / "system").wstring(), 1251);
        // Opens the same folder by its plain spelling, so a pair stored under the other spelling
        // is shown to have landed in the right place.
        Win32Platform there(folder, (root / "system").wstring(), 1251);
        ASSERT_EQ(files.recordStore().store(9, "Борис"), std::nullopt);
        EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{9, "Борис"}));
        EXPECT_EQ(there.recordStore().readPair(), (RecordStore::Pair{9, "Борис"})) << "in the folder the path names";

        // A store that committed and stopped before its renames is finished there by the next one.
        const std::pair<const wchar_t*, const char*> committed[] = {
            {L"rec.txt~new", "12\r\n"}, {L"reco.txt~new", "\xC2\xE5\xF0\xE0\r\n"}, {L"pair~commit", ""}};
        // Written past the store to imitate one that was interrupted. The main files still hold 9
        // and "Борис", so reading 12 and "Вера" shows that the committed helpers win.
        for (const auto& [name, bytes] : committed)
            std::ofstream(fs::path(beyondMaxPath(folder) + L"\\" + name), std::ios::binary) << bytes;
        EXPECT_EQ(files.recordStore().readPair(), (RecordStore::Pair{12, "Вера"}));
        EXPECT_EQ(files.recordStore().store(13, "Гоша"), std::nullopt);
        EXPECT_EQ(there.recordStore().readPair(), (RecordStore::Pair{13, "Гоша"}));
        EXPECT_THAT(namesIn(folder), ::testing::ElementsAre("rec.txt", "reco.txt", "trempal.lock"));
        EXPECT_EQ(files.recordStore().path("rec.txt"), utf8(c.folder) + "\\rec.txt") << "told as the profile names it";
        EXPECT_THAT(namesIn(deep), ::testing::ElementsAre("trempal")) << "nothing made on the way";
        // Both cases lead to the same folder, so the second must not find the first one's files.
        removeAll(folder);
    }
}

TEST_F(Win32Files, ThePlayerSeesThePathOfTheFileInTheUserFolder)
{
    EXPECT_EQ(platform(1251).recordStore().path("rec.txt"), utf8(folder().wstring()) + "\\rec.txt");
    wchar_t appData[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    // The default platform points at the real user folder, so only the path is asked for and
    // nothing is stored.
    EXPECT_EQ(Win32Platform().recordStore().path("reco.txt"), utf8(appData) + "\\trempal\\reco.txt");
}

}  // namespace
}  // namespace trempal::win32
