// The record writes killed at random moments: each file still holds the whole of one content a write gave it.
#include "records/record_files.h"
#include "window/qt/platform.h"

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
const std::string kLevels[] = {"1", "32767", "-32768", "7", "120"};
const std::string kNames[] = {"", "Аня", std::string(60000, 'x') + "Ж", "Вася Пупкин", "<b>Ёж</b>", std::string(5000, ' ')};

// The writer's sequence: write w gives the level file its content w / 2 when w is even, the name file when odd.
bool toLevelFile(long w) { return w % 2 == 0; }
const std::string& item(long w)
{
    return toLevelFile(w) ? kLevels[(w / 2) % std::size(kLevels)] : kNames[(w / 2) % std::size(kNames)];
}
std::string content(long w) { return item(w) + "\r\n"; }

// Where the writer is, kept in memory it shares with the test, so it outlives the writer's death.
struct Progress {
    std::atomic<long> begun{0};     // writes begun
    std::atomic<long> finished{0};  // writes finished
};

[[noreturn]] void writeForever(Progress& progress)
{
    qt::QtPlatform platform;
    for (long w = progress.finished;; ++w) {
        progress.begun = w + 1;
        // A failed write would put up a box, and the writer has no application for one: it dies of that instead.
        writeItem(platform, toLevelFile(w) ? kLevelFile : kNameFile, item(w));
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

// What a file may hold once writes before `finished` are done and, when `inFlight`, write `finished` is under way.
std::vector<std::string> allowed(bool levelFile, long finished, bool inFlight)
{
    std::vector<std::string> whole;
    for (long w = finished - 1; w >= 0; --w)
        if (toLevelFile(w) == levelFile) {
            whole.push_back(content(w));
            break;
        }
    if (inFlight && toLevelFile(finished) == levelFile)
        whole.push_back(content(finished));
    return whole;
}

class KilledWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/trempal-killed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        setenv("XDG_DATA_HOME", pattern, 1);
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
            writeForever(*progress);

        // Two whole writes first, so every round moves the files on and the kill lands among the writes.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (progress->finished < from + 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (status " << status << "): a write failed";
        ASSERT_GE(progress->finished, from + 2) << "the writer made no progress";

        const long finished = progress->finished;
        const bool inFlight = progress->begun > finished;
        killedMidWrite += inFlight;
        for (const bool levelFile : {true, false}) {
            const auto held = read(home / "trempal" / std::string(levelFile ? kLevelFile : kNameFile));
            ASSERT_TRUE(held) << (levelFile ? "the level file" : "the name file") << " is gone";
            const auto whole = allowed(levelFile, finished, inFlight);
            EXPECT_TRUE(std::find(whole.begin(), whole.end(), *held) != whole.end())
                << (levelFile ? "the level file" : "the name file") << " holds " << held->size()
                << " bytes, not a whole content of a write";
        }
        if (HasFailure())
            return;
    }
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(home / "trempal"))
        leftovers += entry.path().filename() != kLevelFile && entry.path().filename() != kNameFile;
    std::cout << kKills << " kills, " << killedMidWrite << " of them during a write, " << progress->finished
              << " writes finished; " << leftovers << " unfinished temporary files left in the folder\n";
    EXPECT_GT(killedMidWrite, 0) << "no kill came during a write, so none tested one";
}

}  // namespace
}  // namespace trempal
