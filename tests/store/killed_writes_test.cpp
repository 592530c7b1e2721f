// The record stores killed at random moments, and cut off by a power failure at every call on a disk that may
// write names out of order: the next read finds the whole pair of one store, never a mix.
#include "store/record_files.h"
#include "store/record_store.h"
#include "support/scratch_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trempal {
namespace {

namespace fs = std::filesystem;

// Lengths differ from one to the next, so neither a torn file nor a mix of two can pass for a whole one.
const std::int16_t kLevels[] = {1, 32767, -32768, 7, 120};
const std::string kNames[] = {"", "Аня", std::string(60000, 'x') + "Ж", "Вася Пупкин", "<b>Ёж</b>", std::string(5000, ' ')};

// Store w gives the level file kLevels[w % 5] and the name file kNames[w % 6], so no two stores in a row
// share either item.
std::int16_t levelOf(long w) { return kLevels[w % std::size(kLevels)]; }
std::string levelFileOf(long w) { return std::to_string(levelOf(w)) + "\r\n"; }
std::string nameOf(long w) { return kNames[w % std::size(kNames)]; }

// Where the writer is, kept in memory it shares with the test, so it outlives the writer's death.
struct Progress {
    std::atomic<long> begun{0};     // stores begun
    std::atomic<long> finished{0};  // stores finished
};

// The table as the game keeps it, in its folder under the data folder.
RecordStore table(const fs::path& home)
{
    return RecordStore([folder = (home / "trempal").string()] { return folder; });
}

[[noreturn]] void writeForever(const fs::path& home, Progress& progress)
{
    RecordStore store = table(home);
    for (long w = progress.finished;; ++w) {
        progress.begun = w + 1;
        if (store.store(levelOf(w), nameOf(w)))
            std::abort();  // a failed store is a failure of the test, told by the writer's end
        progress.finished = w + 1;
    }
}

std::optional<std::string> read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KilledWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/trempal-killed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        progress = new (shared) Progress;
    }
    void TearDown() override
    {
        if (progress)
            munmap(progress, sizeof(Progress));
        if (!home.empty())
            fs::remove_all(home);
    }

    fs::path home;
    Progress* progress = nullptr;
};

TEST_F(KilledWrites, LeaveEachFileWholeWithTheContentBeforeOrAfter)
{
    constexpr int kKills = 250;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    int killedMidWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const long from = progress->finished;
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            writeForever(home, *progress);

        // Two whole stores first, so every round moves the files on and the kill lands among the writes.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (progress->finished < from + 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (status " << status << "): a store failed";
        ASSERT_GE(progress->finished, from + 2) << "the writer made no progress";

        const long finished = progress->finished;
        const bool inFlight = progress->begun > finished;
        killedMidWrite += inFlight;
        // The next read finds the pair of one store: the killed one's once it got as far as its marker.
        const RecordStore::Pair pair = table(home).readPair();
        auto storedBy = [](long w) { return RecordStore::Pair{levelOf(w), parseTextItem(nameOf(w))}; };
        const bool before = pair == storedBy(finished - 1);
        const bool after = inFlight && pair == storedBy(finished);
        EXPECT_TRUE(before || after) << "level " << pair.level << " and a name of " << pair.name.size()
                                     << " bytes, not the pair of one store";
        // Each file is whole, and without a marker the two are the pair the read found.
        const auto level = read(home / "trempal" / std::string(kLevelFile));
        const auto name = read(home / "trempal" / std::string(kNameFile));
        ASSERT_TRUE(level && name) << "a file of the table is gone";
        const long last = after ? finished : finished - 1;
        EXPECT_TRUE(*level == levelFileOf(last) || *level == levelFileOf(finished - 1));
        EXPECT_TRUE(*name == nameOf(last) + "\r\n" || *name == nameOf(finished - 1) + "\r\n");
        if (!fs::exists(home / "trempal" / std::string(nameOf(FileName::Marker)))) {
            EXPECT_TRUE(*level == levelFileOf(last) && *name == nameOf(last) + "\r\n");
        }
        if (HasFailure())
            return;
    }
    ASSERT_EQ(table(home).store(5, "Итог"), std::nullopt);
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(home / "trempal"))
        leftovers += entry.path().filename() != kLevelFile && entry.path().filename() != kNameFile &&
                     entry.path().filename() != nameOf(FileName::Lock);
    std::cout << kKills << " kills, " << killedMidWrite << " of them during a write, " << progress->finished
              << " stores finished\n";
    EXPECT_EQ(leftovers, 0u) << "a store cleans up what a killed one left";
    EXPECT_GT(killedMidWrite, 0) << "no kill came during a write, so none tested one";
}

using Pair = RecordStore::Pair;
using Folder = std::map<std::string, std::string>;  // each name in the table's folder, with its bytes

// The disk under the real file calls, as a power cut may leave it: a disk that keeps every name change made before
// the folder's last flush, and of those since, any, in any order; and of each file, the bytes of its last flush.
class CutDisk final : public FileCalls {
public:
    CutDisk(FileCalls& under, const Folder& laid) : under_(under)
    {
        for (const auto& [name, bytes] : laid)
            durable_[name] = live_[name] = fileWith(bytes, bytes);
    }

    // Every folder that a cut right after a call could leave, of the calls since the set was last cleared.
    std::set<Folder> states;

    int openFolder(const std::string& path, bool make, Handle& out) override
    {
        return cut(under_.openFolder(path, make, out));
    }
    int closeFolder(Handle folder) override { return cut(under_.closeFolder(folder)); }
    int folderStatus(Handle folder, FolderStatus& out) override { return cut(under_.folderStatus(folder, out)); }
    int status(Handle folder, FileName name, FileStatus& out) override { return cut(under_.status(folder, name, out)); }
    int lock(Handle folder, Handle& out) override { return cut(under_.lock(folder, out)); }
    int unlock(Handle lock) override { return cut(under_.unlock(lock)); }
    int openToRead(Handle folder, FileName name, Handle& out) override
    {
        return cut(under_.openToRead(folder, name, out));
    }
    int statusOf(Handle file, FileStatus& out) override { return cut(under_.statusOf(file, out)); }
    int read(Handle file, char* buffer, std::size_t size, std::size_t& got) override
    {
        return cut(under_.read(file, buffer, size, got));
    }
    int create(Handle folder, FileName name, Handle& out) override
    {
        const int error = under_.create(folder, name, out);
        if (error == 0) {
            open_[out] = fileWith({}, {});
            change({Change::Create, std::string(nameOf(name)), {}, open_[out]});
        }
        return cut(error);
    }
    int write(Handle file, std::string_view bytes) override
    {
        const int error = under_.write(file, bytes);
        if (error == 0 && open_.contains(file))
            files_[open_[file]].written += bytes;
        return cut(error);
    }
    int flush(Handle file) override
    {
        const int error = under_.flush(file);
        if (error == 0 && open_.contains(file))
            files_[open_[file]].flushed = files_[open_[file]].written;
        return cut(error);
    }
    int close(Handle file) override
    {
        open_.erase(file);
        return cut(under_.close(file));
    }
    int rename(Handle folder, FileName from, FileName to) override
    {
        const int error = under_.rename(folder, from, to);
        if (error == 0)
            change({Change::Rename, std::string(nameOf(from)), std::string(nameOf(to)), 0});
        return cut(error);
    }
    int remove(Handle folder, FileName name) override
    {
        const int error = under_.remove(folder, name);
        if (error == 0)
            change({Change::Remove, std::string(nameOf(name)), {}, 0});
        return cut(error);
    }
    int flushFolder(Handle folder) override
    {
        const int error = under_.flushFolder(folder);
        if (error == 0) {
            durable_ = live_;
            pending_.clear();
        }
        return cut(error);
    }

private:
    struct File {
        std::string written, flushed;
    };
    using Names = std::map<std::string, std::size_t>;  // each name, with the file it names
    struct Change {
        enum { Create, Rename, Remove } what;
        std::string name, to;
        std::size_t file;
        void apply(Names& names) const
        {
            if (what == Create)
                names[name] = file;
            else if (what == Rename && names.contains(name))
                names[to] = names[name];
            if (what != Create)
                names.erase(name);
        }
    };

    std::size_t fileWith(const std::string& written, const std::string& flushed)
    {
        files_.push_back({written, flushed});
        return files_.size() - 1;
    }
    void change(const Change& c)
    {
        c.apply(live_);
        pending_.push_back(c);
    }
    // The folders a cut right now could leave: the flushed names with any of the changes since, in their order.
    int cut(int result)
    {
        for (std::size_t kept = 0; kept < (std::size_t{1} << pending_.size()); ++kept) {
            Names names = durable_;
            for (std::size_t i = 0; i < pending_.size(); ++i)
                if (kept & (std::size_t{1} << i))
                    pending_[i].apply(names);
            Folder folder;
            for (const auto& [name, file] : names)
                folder[name] = files_[file].flushed;
            states.insert(std::move(folder));
        }
        return result;
    }

    FileCalls& under_;
    std::vector<File> files_;
    Names durable_, live_;
    std::vector<Change> pending_;
    std::map<Handle, std::size_t> open_;
};

const Folder kOldPair{{"rec.txt", "4\r\n"}, {"reco.txt", "Аня\r\n"}};
const Pair kOld{4, "Аня"}, kCommitted{9, "Борис"}, kNew{12, "Вера"};

struct Cut {
    const char* what;
    Folder laid;
    bool stoppedBeforeItsLastFlush;  // a store of kCommitted ran over `laid` and stopped before its last flush
    Pair table;                      // what the table holds when the store under test begins
};

// A store cut off after any of its calls leaves a folder whose every name and byte a disk that keeps its names
// out of order may have kept: each reads as the pair before the store or the pair it stores, never a mix.
TEST(PowerCut, OnADiskThatKeepsAnyOfItsUnflushedNamesEveryFolderACutLeavesReadsAsAWholePair)
{
    Folder beforeRenames = kOldPair, betweenRenames{{"rec.txt", "9\r\n"}, {"reco.txt", "Аня\r\n"}};
    for (Folder* committed : {&beforeRenames, &betweenRenames}) {
        (*committed)["reco.txt~new"] = "Борис\r\n";
        (*committed)["pair~commit"] = "";
    }
    beforeRenames["rec.txt~new"] = "9\r\n";
    const Cut cuts[] = {
        {"over the old pair", kOldPair, false, kOld},
        {"finishing a store stopped before its renames", beforeRenames, false, kCommitted},
        {"finishing a store stopped between its renames", betweenRenames, false, kCommitted},
        {"after a store that removed its marker and stopped before its last flush", kOldPair, true, kCommitted},
    };
    std::size_t folders = 0;
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        testing::ScratchTable files;
        for (const auto& [name, bytes] : c.laid)
            files.put(name, bytes);
        CutDisk disk(files.calls, c.laid);
        RecordStore store([folder = files.folder().string()] { return folder; }, disk);
        if (c.stoppedBeforeItsLastFlush) {
            testing::ScratchTable probe;
            for (const auto& [name, bytes] : c.laid)
                probe.put(name, bytes);
            ASSERT_EQ(probe.recordStore().store(9, "Борис"), std::nullopt);
            const std::vector<std::string>& calls = probe.calls.made;
            const auto lastFlush = std::find(calls.rbegin(), calls.rend(), "flushFolder");
            ASSERT_NE(lastFlush, calls.rend());
            files.calls.failAt = static_cast<int>(calls.rend() - lastFlush - 1);  // as if never made
            ASSERT_EQ(store.store(9, "Борис"), std::nullopt);
            files.calls.failAt = -1;
        }
        disk.states.clear();
        ASSERT_EQ(store.store(12, "Вера"), std::nullopt);
        EXPECT_EQ(store.readPair(), kNew);
        for (const Folder& state : disk.states) {
            std::string names;
            for (const auto& [name, bytes] : state)
                names += " " + name;
            SCOPED_TRACE("the folder a cut left:" + names);
            testing::ScratchTable replayed;
            for (const auto& [name, bytes] : state)
                replayed.put(name, bytes);
            const Pair pair = replayed.recordStore().readPair();
            EXPECT_TRUE(pair == c.table || pair == kNew) << pair;
            EXPECT_EQ(replayed.recordStore().store(3, "Гоша"), std::nullopt) << "the next store goes through";
            EXPECT_EQ(replayed.recordStore().readPair(), (Pair{3, "Гоша"}));
            EXPECT_EQ(replayed.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"}));
        }
        folders += disk.states.size();
    }
    std::cout << folders << " folders a cut could leave, each read and stored over\n";
}

}  // namespace
}  // namespace trempal
