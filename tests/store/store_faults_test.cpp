// The record store over its file calls: each call failing in turn, or the process killed or stopped right after
// it, during a store and while a store finishes one that stopped; the table on disk is always a whole pair, the
// player is told what the next read shows, and a failure is told as the kind of its cause.
#include "store/record_store.h"
#include "support/scratch_table.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace trempal {
namespace {

using testing::ScratchTable;
using Pair = RecordStore::Pair;
using Kind = StoreFailure::Kind;
using Names = std::vector<std::string>;

// No two of the three pairs share a level or a name, so a torn read, say 9 with Аня, equals none
// of them and fails the comparison.
const Pair kOld{4, "Аня"};
const Pair kCommitted{9, "Борис"};  // of a store that committed and stopped before it was done
const Pair kNew{12, "Вера"};        // of the store under test
// Compared whole and in this order with what the folder holds, so one leftover `~new` file or
// marker is enough to fail. The lock file does not count: the comparison is also made while
// `trempal.lock` exists.
const Names kJustThePair{"rec.txt", "reco.txt"};

// Where a store begins: the old pair alone, or a store of kCommitted stopped after its commit.
struct Start {
    const char* what;
    std::function<void(ScratchTable&)> lay;
    Pair table;  // what the table reads as from there
};

void oldPair(ScratchTable& p)
{
    p.put("rec.txt", "4\r\n");
    p.put("reco.txt", "Аня\r\n");
}
// The plain files still say 4 and Аня, so a reader that looked at them alone would miss the
// commit. With the marker there, the `~new` files are the table and it reads as 9, Борис.
void committedBeforeItsRenames(ScratchTable& p)
{
    oldPair(p);
    p.put("rec.txt~new", "9\r\n");
    p.put("reco.txt~new", "Борис\r\n");
    p.put("pair~commit", "");
}
// One rename is done: `rec.txt` is already 9 while `reco.txt` is still Аня. Read plainly that is a
// mixed pair; the right name is in `reco.txt~new`.
void committedBetweenItsRenames(ScratchTable& p)
{
    p.put("rec.txt", "9\r\n");
    p.put("reco.txt", "Аня\r\n");
    p.put("reco.txt~new", "Борис\r\n");
    p.put("pair~commit", "");
}

const Start kStarts[] = {
    {"over the old pair", oldPair, kOld},
    {"finishing a store stopped before its renames", committedBeforeItsRenames, kCommitted},
    {"finishing a store stopped between its renames", committedBetweenItsRenames, kCommitted},
};

// A table laid as `start` lays it, with the calls about to be made counted from 0.
struct Table {
    ScratchTable files;
    // Bound to the store that `files` hands out, so `files` has to be declared first: members are
    // initialised in the order they stand.
    RecordStore& store = files.recordStore();
    explicit Table(const Start& start)
    {
        start.lay(files);
        // Laying the files may have been recorded too. Emptied here, index k in the list is call k
        // of the store or read under test, the number `failAt`, `killAt` and `stopAt` are given.
        files.calls.made.clear();
    }
};

std::optional<StoreFailure> storeNew(RecordStore& store) { return store.store(12, "Вера"); }

// The calls one store makes from `start`, by name; the one that makes its marker, after which a store that is
// killed has committed, and the one whose success commits it for good: the flush of the folder after it.
struct Calls {
    Names names;
    std::size_t marker = 0, commit = 0;
};
// A trial run with no fault, on a table of its own. The tests then use its indices on fresh tables
// laid the same way, which relies on a store making the same calls in the same order from the same
// start.
Calls callsOfAStore(const Start& start)
{
    Table t(start);
    EXPECT_EQ(storeNew(t.store), std::nullopt);
    Calls calls{t.files.calls.made};
    const auto marker = std::find(calls.names.begin(), calls.names.end(), "create pair~commit");
    calls.marker = static_cast<std::size_t>(marker - calls.names.begin());
    // The search begins at the marker, so a folder flush made earlier is passed over. If the
    // marker is missing, this search starts at the end and finds nothing either, so the one check
    // below catches both.
    calls.commit = static_cast<std::size_t>(std::find(marker, calls.names.end(), "flushFolder") - calls.names.begin());
    EXPECT_LT(calls.commit, calls.names.size());
    return calls;
}

// After whatever happened: the next store goes through and leaves nothing but the pair.
void expectTheNextStoreCleansUp(Table& t)
{
    // Drops the planted fault along with the list of calls, or the store meant to clean up could
    // run into it.
    t.files.calls = {};
    EXPECT_EQ(t.store.store(3, "Гоша"), std::nullopt) << "the next store goes through";
    EXPECT_EQ(t.files.inFolder(), kJustThePair) << "and leaves nothing beside the pair";
    EXPECT_EQ(t.store.readPair(), (Pair{3, "Гоша"}));
}

TEST(StoreFaults, EachCallFailingInTurnFailsTheStoreUpToItsCommitAndNoneAfterIt)
{
    for (const Start& start : kStarts) {
        const Calls calls = callsOfAStore(start);
        for (std::size_t k = 0; k < calls.names.size(); ++k) {
            SCOPED_TRACE(std::string(start.what) + ", call " + std::to_string(k) + " failing: " + calls.names[k]);
            Table t(start);
            t.files.calls.failAt = static_cast<int>(k);
            const auto failure = storeNew(t.store);
            // If the flush after the marker were call 8, failures of calls 0 to 8 would have to be
            // told and those from 9 on kept quiet, because by then the new pair is committed.
            EXPECT_EQ(failure.has_value(), k <= calls.commit);
            if (failure) {
                EXPECT_EQ(failure->kind, Kind::CallFailed) << *failure;
            }
            t.files.calls = {};
            // When the flush at `commit` fails, the marker has already been made, yet the start's
            // pair must be read: a store that reports failure has to take its marker back first.
            EXPECT_EQ(t.store.readPair(), failure ? start.table : kNew) << "what the player was told";
            expectTheNextStoreCleansUp(t);
        }
    }
}

TEST(StoreFaults, EachCallOfAReadFailingOnceStillReadsTheWholePair)
{
    for (const Start& start : kStarts) {
        Table counted(start);
        counted.store.readPair();
        const Names calls = counted.files.calls.made;
        for (std::size_t k = 0; k < calls.size(); ++k) {
            if (calls[k] == "openFolder")
                continue;  // a folder that cannot be opened holds no table to read
            SCOPED_TRACE(std::string(start.what) + ", call " + std::to_string(k) + " failing: " + calls[k]);
            Table t(start);
            t.files.calls.failAt = static_cast<int>(k);
            // Where the start is a stopped store, a failed call must not make the read fall back
            // on the plain files: they would give 4, or 9 with Аня, instead of 9 with Борис.
            EXPECT_EQ(t.store.readPair(), start.table);
        }
    }
}

// Another program rewrites both files, each whole, before every open: no two looks ever see the same pair, and
// each look finds the level of one pair and the name of the next.
TEST(StoreFaults, APairThatChangesAtEveryLookReadsAsAFreshTableNeverAsAPairThatNeverWas)
{
    Table t(kStarts[0]);
    int rewrites = 0;
    t.files.calls.before = [&](const std::string& call) {
        if (call.starts_with("openToRead")) {
            ++rewrites;
            t.files.put("rec.txt", std::to_string(100 + rewrites) + "\r\n");
            t.files.put("reco.txt", "P" + std::to_string(100 + rewrites) + "\r\n");
        }
    };
    EXPECT_EQ(t.store.readPair(), (Pair{kFreshLevel, ""}));
    EXPECT_EQ(t.store.readLevel(), kFreshLevel);
    EXPECT_GT(rewrites, 2) << "the pair changed at every look";
    EXPECT_EQ(t.files.inFolder(), kJustThePair) << "a read writes nothing";
}

struct Cause {
    int error;
    Kind kind;
};

TEST(StoreFaults, EachCauseIsToldAsItsOwnKind)
{
    const Cause causes[] = {
        {EACCES, Kind::NoAccess},
        {EPERM, Kind::NoAccess},
        {EROFS, Kind::ReadOnlyDisk},
        {ENOSPC, Kind::DiskFull},
#ifdef EDQUOT
        {EDQUOT, Kind::DiskFull},
#endif
        {EFBIG, Kind::DiskFull},
        {EISDIR, Kind::FolderInPlaceOfFile},
        {ENOTDIR, Kind::FileInPlaceOfFolder},
        {ENAMETOOLONG, Kind::PathTooLong},
        {EBUSY, Kind::InUseByAnotherProgram},
        {EIO, Kind::CallFailed},
    };
    const Names calls = callsOfAStore(kStarts[0]).names;
    for (const char* step : {"flushFolder", "create rec.txt~new", "write", "flush"}) {
        for (const Cause& c : causes) {
            SCOPED_TRACE(std::string(step) + " failing with " + std::to_string(c.error));
            Table t(kStarts[0]);
            t.files.calls.failAt = static_cast<int>(std::find(calls.begin(), calls.end(), step) - calls.begin());
            t.files.calls.failWith = c.error;
            const auto failure = storeNew(t.store);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind, c.kind);
            EXPECT_EQ(failure->path, t.store.path("rec.txt")) << "the file it was replacing";
            EXPECT_EQ(t.files.inFolder(), kJustThePair);
        }
    }
    Table t(kStarts[0]);
    t.files.calls.failOn = "openFolder, made";
    t.files.calls.failWith = ENAMETOOLONG;
    EXPECT_EQ(storeNew(t.store), (StoreFailure{Kind::PathTooLong, t.files.folder().string(), {}, true}));
}

TEST(StoreFaults, WhereTheFileSystemHasNoLocksAStoreGoesOnWithout)
{
    // These errors mean that locking is not to be had, not that someone holds the lock, which does
    // fail a store.
    for (int unsupported : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        SCOPED_TRACE(unsupported);
        Table t(kStarts[0]);
        t.files.calls.failOn = "lock";
        t.files.calls.failWith = unsupported;
        EXPECT_EQ(storeNew(t.store), std::nullopt);
        EXPECT_EQ(t.store.readPair(), kNew);
    }
}

#ifndef _WIN32
// Runs `what` in a child process, for the test to wait for.
pid_t inChild(const std::function<void()>& what)
{
    // The child gets a copy of the test's memory but shares the files on disk. A `killAt` set in
    // it leaves the parent's table without a fault, while what its store wrote is there for the
    // parent to read.
    const pid_t child = fork();
    if (child == 0) {
        what();
        // Leaves at once, without running the destructors of the copied test objects or going on
        // with the tests in a second process.
        _exit(0);
    }
    return child;
}
void expectKilled(pid_t child)
{
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by itself never reached the call it was to die after, so the case would
    // have tested nothing. A failed assertion here leaves only this helper; the calling test goes
    // on.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the store ran to its end: " << status;
}

TEST(StoreFaults, KilledAfterEachCallTheNextReadFindsAWholePairAndTheNextStoreCleansUp)
{
    for (const Start& start : kStarts) {
        const Calls calls = callsOfAStore(start);
        for (std::size_t k = 0; k < calls.names.size(); ++k) {
            SCOPED_TRACE(std::string(start.what) + ", killed after call " + std::to_string(k) + ": " + calls.names[k]);
            Table t(start);
            expectKilled(inChild([&] {
                t.files.calls.killAt = static_cast<int>(k);
                storeNew(t.store);
            }));
            // Killed after call k means that call k was done, so k equal to `marker` already gives
            // the new pair, flushed or not: what a killed process has handed to the system stays
            // visible to others.
            EXPECT_EQ(t.store.readPair(), k < calls.marker ? start.table : kNew)
                << "the old pair until the marker is made, the new one from then on";
            expectTheNextStoreCleansUp(t);
        }
    }
}

TEST(StoreFaults, KilledTwiceWhileFinishingAStoppedStoreTheNextReadStillFindsAWholePair)
{
    const Start& start = kStarts[1];
    const Calls calls = callsOfAStore(start);
    // The first kill comes before the new marker, at calls 0, 3, 6 and so on, so it can never
    // commit kNew. The second is tried after every call, with no upper bound, because how many
    // calls are left depends on where the first one stopped.
    for (std::size_t first = 0; first < calls.marker; first += 3)
        for (std::size_t second = 0;; ++second) {
            SCOPED_TRACE("killed after call " + std::to_string(first) + ", then after call " + std::to_string(second));
            Table t(start);
            expectKilled(inChild([&] {
                t.files.calls.killAt = static_cast<int>(first);
                storeNew(t.store);
            }));
            const pid_t again = inChild([&] {
                t.files.calls.killAt = static_cast<int>(second);
                storeNew(t.store);
            });
            // `expectKilled` will not do here, since in the last round the child is expected to
            // end by itself.
            int status = 0;
            ASSERT_EQ(waitpid(again, &status, 0), again);
            const Pair pair = t.store.readPair();
            // Either pair is right, depending on whether the second store got as far as its
            // marker. kOld is not: kCommitted had replaced it before either store began.
            EXPECT_TRUE(pair == kCommitted || pair == kNew) << pair;
            expectTheNextStoreCleansUp(t);
            if (!WIFSIGNALED(status))
                break;  // the second store ran to its end before the call
        }
}

TEST(StoreFaults, AFolderMovedAfterAKilledStoreKeepsItsWholePairWhereItIsNow)
{
    const Calls calls = callsOfAStore(kStarts[0]);
    // Were the name not in the list, the index would lie past the last call, the child would run
    // to its end and `expectKilled` would report it.
    const auto renamed = std::find(calls.names.begin(), calls.names.end(), "rename rec.txt~new");
    Table t(kStarts[0]);
    expectKilled(inChild([&] {
        t.files.calls.killAt = static_cast<int>(renamed - calls.names.begin());
        storeNew(t.store);
    }));
    const auto moved = t.files.folder().parent_path() / "moved";
    std::filesystem::rename(t.files.folder(), moved);
    // A second store object that looks in the new place. It has to finish the stopped store from
    // what lies in that folder, so nothing left there may depend on the old path.
    RecordStore there([&] { return moved.string(); });
    EXPECT_EQ(there.readPair(), kNew);
    EXPECT_EQ(there.store(3, "Гоша"), std::nullopt);
    EXPECT_EQ(there.readPair(), (Pair{3, "Гоша"}));
    EXPECT_FALSE(std::filesystem::exists(moved / "pair~commit"));
    EXPECT_FALSE(std::filesystem::exists(t.files.folder())) << "nothing made where it was";
}

// Another process holding the table's lock, as a second game would in the middle of its store, until the end.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& folder)
    {
        // Over `ready` the child says whether it has the lock; `release` carries no data, and its
        // closing is the signal to let go.
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        child_ = fork();
        if (child_ == 0) {
            const int lock = open((folder / "trempal.lock").c_str(), O_WRONLY | O_CREAT, 0644);
            char byte = lock >= 0 && flock(lock, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            // The child holds a copy of this end as well. Left open, it would keep the read below
            // from ever seeing the pipe closed, and the destructor would wait for good.
            close(release[1]);
            (void)!::read(release[0], &byte, 1);  // until the test lets go
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before writing makes the read below
        // return 0 instead of hanging.
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y') << "the holder took the lock";
        close(ready[0]);
    }
    ~LockHolder()
    {
        // Closing comes before waiting, as the child exits only on this. Once it has been waited
        // for, its descriptors are gone and the lock with them, so the next store can take it
        // straight away.
        close(release_);
        waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

TEST(StoreLock, HeldByAnotherGameTheStoreKeepsTheOldPairAndSaysSoAndReadsGoOn)
{
    Table t(kStarts[0]);
    {
        const LockHolder holder(t.files.folder());
        t.files.calls = {};
        // The store must give up rather than wait: the holder lets go only at the end of this
        // block, so a waiting store would hang the test.
        EXPECT_EQ(storeNew(t.store), (StoreFailure{Kind::InUseByAnotherGame, t.store.path("trempal.lock")}));
        EXPECT_EQ(t.store.readPair(), kOld);
        EXPECT_EQ(t.store.readLevel(), kOld.level);
        EXPECT_EQ(t.files.inFolder(), kJustThePair) << "nothing made while another holds the lock";
    }
    EXPECT_EQ(storeNew(t.store), std::nullopt) << "let go, the lock is the store's again";
    EXPECT_EQ(t.store.readPair(), kNew);
}

TEST(StoreLock, AGameStoppedInTheMiddleOfItsStoreHoldsNoReadAndLosesNoPair)
{
    const Calls calls = callsOfAStore(kStarts[0]);
    const auto written = std::find(calls.names.begin(), calls.names.end(), "write");
    const auto renamed = std::find(calls.names.begin(), calls.names.end(), "rename rec.txt~new");
    struct Stop {
        std::size_t after;
        Pair reads;
    };
    // The first stop is before the marker, so the old pair stands; the second is amid the renames,
    // after the commit, so the new one is read.
    for (const Stop& stop : {Stop{std::size_t(written - calls.names.begin()), kOld},
                            Stop{std::size_t(renamed - calls.names.begin()), kNew}}) {
        SCOPED_TRACE("stopped after call " + std::to_string(stop.after) + ": " + calls.names[stop.after]);
        Table t(kStarts[0]);
        const pid_t other = inChild([&] {
            t.files.calls.stopAt = static_cast<int>(stop.after);
            storeNew(t.store);
        });
        int status = 0;
        // Without WUNTRACED this would wait for the child to end, which a stopped one does not do.
        ASSERT_EQ(waitpid(other, &status, WUNTRACED), other);
        ASSERT_TRUE(WIFSTOPPED(status));
        EXPECT_EQ(t.store.readPair(), stop.reads);
        const auto failure = t.store.store(3, "Гоша");
        ASSERT_TRUE(failure);
        // A stopped process keeps its files open and so still holds the lock.
        EXPECT_EQ(failure->kind, Kind::InUseByAnotherGame);
        EXPECT_EQ(t.store.readPair(), stop.reads) << "the failed store changed nothing";
        // SIGKILL ends even a stopped process; the lock goes with it, and the last store can then
        // clean up.
        kill(other, SIGKILL);
        expectKilled(other);
        EXPECT_EQ(t.store.readPair(), stop.reads);
        expectTheNextStoreCleansUp(t);
    }
}
#endif

}  // namespace
}  // namespace trempal
