// The record store with each of its file calls failing in turn, or the process killed right after it: the table
// on disk is always the whole old pair or the whole new one, and a failure is told with the cause's own words.
#include "records/record_store.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace trempal {
namespace {

using testing::FakePlatform;

// The exact bytes on disk, with index 0 for rec.txt and index 1 for reco.txt.
const std::string kOld[] = {"4\r\n", "Аня\r\n"};
const std::string kNew[] = {"9\r\n", "Борис\r\n"};

// Both false means a torn or damaged pair; both true cannot happen, as the two pairs share no
// value.
struct Held {
    bool old, fresh;
};
Held held(FakePlatform& platform)
{
    // Reads the files directly and not through the store, so a repair done while reading cannot
    // hide a torn pair. "9\r\n" beside "Аня\r\n" gives false and false.
    const auto level = platform.file("rec.txt"), name = platform.file("reco.txt");
    return {level == kOld[0] && name == kOld[1], level == kNew[0] && name == kNew[1]};
}

// A table holding the old pair, with the calls of the store about to be made counted from 0.
struct OldTable {
    FakePlatform platform;
    OldTable()
    {
        EXPECT_EQ(platform.recordStore().store("4", "Аня"), std::nullopt);
        // Without this the calls of the setup would come first and the indexes used by failAt and
        // killAt would point into the wrong store.
        platform.calls.made.clear();
    }
};

// The calls one store makes over an old pair, by name.
std::vector<std::string> callsOfAStore()
{
    // Starts from the same old pair as the tests, because an index from this list means the same
    // call elsewhere only if the store takes the same steps.
    OldTable t;
    EXPECT_EQ(t.platform.recordStore().store("9", "Борис"), std::nullopt);
    return t.platform.calls.made;
}

// A failure in one of these must stop the store: each makes or replaces part of the new pair.
bool essential(const std::string& call)
{
    // The kinds ending in a space are followed by what they act on; the others are matched as they
    // begin.
    for (const char* kind : {"create ", "write", "flush", "close", "hardLink ", "rename ", "makeFolder ", "lock "})
        if (call.starts_with(kind))
            return true;
    // Removing the marker is the step that makes the new pair count, so its failure is the
    // store's. Other removals only tidy up and may fail without undoing anything.
    return call.starts_with("remove ") && call.ends_with("pair~commit");
}

// Each round breaks one call of an otherwise equal store and compares what the store says with
// what the files hold. A call that is not essential may end either way, as long as the answer and
// the files agree.
TEST(StoreFaults, EachCallFailingInTurnLeavesTheOldPairWithAReasonOrTheNewPairWithout)
{
    const std::vector<std::string> calls = callsOfAStore();
    // A recording that came back empty or short would let the loop pass having tested next to
    // nothing.
    ASSERT_GT(calls.size(), 20u);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("call " + std::to_string(k) + ": " + calls[k]);
        OldTable t;
        t.platform.calls.failAt = static_cast<int>(k);
        const auto failure = t.platform.recordStore().store("9", "Борис");
        const Held now = held(t.platform);
        if (failure) {
            EXPECT_TRUE(now.old) << "a failed store changes neither file";
            EXPECT_TRUE(failure->reason.ends_with("Ошибка записи файла.")) << failure->reason;
        } else {
            EXPECT_TRUE(now.fresh) << "a store told as done holds the new pair";
        }
        // Checked in one direction: the list names calls that must fail the store, and does not
        // claim that the others never do.
        if (essential(calls[k])) {
            EXPECT_TRUE(failure) << "this call's failure is the store's";
        }
        // Stores over whatever the broken run left behind, on the same platform, so leftovers that
        // block a later store are found too.
        EXPECT_EQ(t.platform.recordStore().store("12", "Вера"), std::nullopt) << "the next store goes through";
        EXPECT_EQ(t.platform.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"}))
            << "nothing is left beside them that the next store does not take away";
    }
}

// An errno value and the sentence the player must be shown for it.
struct Cause {
    int error;
    const char* reason;
};

TEST(StoreFaults, EachCauseIsToldInItsOwnWords)
{
    // Several errors share one sentence, and EIO and ENAMETOOLONG fall to the general one. EDQUOT
    // is not defined on each platform, hence the condition around it.
    const Cause causes[] = {
        {EACCES, "Нет доступа на запись к папке или к файлу."},
        {EPERM, "Нет доступа на запись к папке или к файлу."},
        {EROFS, "Диск доступен только для чтения."},
        {ENOSPC, "Не удалось записать данные: диск заполнен."},
#ifdef EDQUOT
        {EDQUOT, "Не удалось записать данные: диск заполнен."},
#endif
        {EISDIR, "На месте файла лежит папка."},
        {EIO, "Ошибка записи файла."},
        {ENAMETOOLONG, "Ошибка записи файла."},
    };
    // One step from each stage of a store: making a file, filling it, getting it to the disk and
    // putting it in place.
    for (const char* step : {"create ", "write", "flush", "rename "}) {
        for (const Cause& c : causes) {
            SCOPED_TRACE(std::string(step) + " failing with " + std::to_string(c.error));
            OldTable t;
            // Picks the failing call by its kind, where failAt picks it by its number.
            t.platform.calls.failOn = step;
            t.platform.calls.failWith = c.error;
            const auto failure = t.platform.recordStore().store("9", "Борис");
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->reason, c.reason);
            // The level file is handled first at each of these steps, so it is the one named.
            EXPECT_EQ(failure->path, t.platform.recordStore().path("rec.txt")) << "the first file it stopped at";
            EXPECT_TRUE(held(t.platform).old);
        }
    }
}

TEST(StoreFaults, AFailedFlushToTheDiskIsAFailedStore)
{
    for (int flush = 0; flush < 3; ++flush) {  // the level file's, the name file's, the marker's
        SCOPED_TRACE("flush " + std::to_string(flush));
        OldTable t;
        const std::vector<std::string> calls = callsOfAStore();
        // Starts at -1 so that the first flush counts as 0. For flush 1 the loop passes the first
        // "flush" entry and sets failAt to the index of the second.
        int seen = -1;
        for (std::size_t k = 0; k < calls.size(); ++k)
            if (calls[k] == "flush" && ++seen == flush)
                t.platform.calls.failAt = static_cast<int>(k);
        // Stops the test if the store makes fewer flushes than the loop asks for.
        ASSERT_GE(t.platform.calls.failAt, 0);
        EXPECT_TRUE(t.platform.recordStore().store("9", "Борис"));
        EXPECT_TRUE(held(t.platform).old);
    }
}

#ifndef _WIN32
// A child is killed at each call in turn, and the parent then plays the next game on the same
// folder: it reads, looks at the files and stores again.
TEST(StoreFaults, KilledAfterEachCallTheNextReadFindsAWholePairAndTheNextStoreCleansUp)
{
    const std::vector<std::string> calls = callsOfAStore();
    int sawOld = 0, sawNew = 0;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("killed after call " + std::to_string(k) + ": " + calls[k]);
        // Made before the fork, so the old pair is on disk for both processes and the parent keeps
        // its own copy of the platform.
        OldTable t;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child's copy alone; the parent's later calls run without a kill.
            t.platform.calls.killAt = static_cast<int>(k);
            t.platform.recordStore().store("9", "Борис");
            // Reached if the kill never came; the exit without a signal then fails the check
            // below.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // SIGKILL cannot be caught, so no destructor or handler of the child had a chance to tidy
        // up.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the store ran to its end";
        // Must come before held: the read settles an interrupted store, and until then the files
        // may hold half of each pair.
        const RecordStore::Pair pair = t.platform.recordStore().readPair();
        const Held now = held(t.platform);
        EXPECT_TRUE(now.old || now.fresh) << "after the read, the files hold a whole pair";
        EXPECT_EQ(pair.level, now.fresh ? 9 : 4);
        EXPECT_EQ(pair.name, now.fresh ? "Борис" : "Аня");
        sawOld += now.old;
        sawNew += now.fresh;
        EXPECT_EQ(t.platform.recordStore().store("12", "Вера"), std::nullopt);
        EXPECT_EQ(t.platform.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"}));
    }
    // With both outcomes seen, the kills fell on both sides of the step that decides between the
    // old pair and the new one.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0) << "a kill after the marker is gone keeps the new pair";
}
#endif

}  // namespace
}  // namespace trempal
