// The record stores killed at random moments: the next read finds the whole pair of one store, never a mix.
#include "store/record_files.h"
#include "store/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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

}  // namespace
}  // namespace trempal
