// The record store on a real disk that is hostile: huge and endless files, FIFOs, sockets, folders and device
// nodes where the files should be, a folder of another user, a full disk, and two games storing at once.
#include "records/record_store.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trempal {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;

// Serves as both user and group id in lchown, so the path belongs to someone other than the root
// that runs the test.
constexpr uid_t kNobody = 65534;
// Cases that need mknod, lchown or mount ask this first and skip, so an ordinary user can still
// run the rest. The effective id is used because the system checks those calls against it, not
// against the real one.
const bool kRoot = geteuid() == 0;

// A table that already holds level 4 and the name Аня, written by the store itself. The store
// member is a reference obtained from platform, so platform has to stay declared above it: members
// are built in the order of their declaration.
struct Disk {
    FakePlatform platform;
    RecordStore& store = platform.recordStore();
    fs::path at(const char* file) { return platform.folder() / file; }
    // The store answers nullopt for success. An ASSERT cannot be used in a constructor, so a
    // failed setup is recorded and the test body still runs.
    Disk() { EXPECT_EQ(store.store("4", "Аня"), std::nullopt); }
    std::optional<std::string> name() { return platform.file("reco.txt"); }
};

// Each row is laid twice, once in place of rec.txt and once in place of reco.txt. The two flags
// choose whether the row can run and which reason the refusal must give.
struct Obstacle {
    const char* what;
    std::function<void(const fs::path&)> lay;  // puts it where the given file of the pair should be
    bool asRoot;                               // can only be laid by root
    bool aFolder;                              // refused as a folder, not as a foreign thing
};

// A plain open of a FIFO for reading blocks until a writer appears, so a store that opened it that
// way would hang here rather than fail.
void fifo(const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }
void socketFile(const fs::path& at)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its closing zero must fit in the fixed array. The strict comparison leaves the
    // byte for the zero, and a longer path stops here, before strcpy could run past the end.
    ASSERT_LT(at.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at.c_str());
    // It is bind that creates the socket's name in the folder. Closing the descriptor afterwards
    // leaves that name behind, so the store meets a socket nobody listens on.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}
void folder(const fs::path& at) { fs::create_directory(at); }
// Reading /dev/zero never reaches an end or a line break, so a reader that waits for either would
// not return.
void linkToDevZero(const fs::path& at) { fs::create_symlink("/dev/zero", at); }
// The target is the table's own folder, which already exists, so the link resolves to a folder and
// not to nothing.
void linkToFolder(const fs::path& at) { fs::create_symlink(at.parent_path(), at); }
// A node of our own for /dev/null's device, so a write through it would show on the node.
void linkToDeviceNode(const fs::path& at)
{
    // Two levels up from the file, so the node lies beside the table's folder and not among its
    // files. mknod refuses a name that exists, so a second run in the same place would fail.
    const fs::path node = at.parent_path().parent_path() / "node";
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink(node, at);
}

// For each obstacle the good half of the pair must still be read and a store must be refused with
// both halves left alone. A FIFO as rec.txt reads as level 1 with the name Аня; as reco.txt it
// reads as level 4 with an empty name.
TEST(StoreOnDisk, WhatIsNotAFileReadsAsNothingStoredAndIsNeverWrittenThrough)
{
    const Obstacle obstacles[] = {
        {"a FIFO", fifo, false, false},
        {"a socket", socketFile, false, false},
        {"a folder", folder, false, true},
        {"a link to /dev/zero", linkToDevZero, false, false},
        {"a link to a folder", linkToFolder, false, true},
        {"a link to a device node", linkToDeviceNode, true, false},
    };
    for (const Obstacle& o : obstacles)
        for (const char* file : {"rec.txt", "reco.txt"}) {
            SCOPED_TRACE(std::string(o.what) + " as " + file);
            // Passes over this row alone; GTEST_SKIP would end the whole test and lose the rows
            // after it.
            if (o.asRoot && !kRoot) {
                std::cout << "skipped without root: " << o.what << "\n";
                continue;
            }
            // A new table for each round, because the obstacle of the round before is still lying
            // in the old one.
            Disk d;
            fs::remove(d.at(file));
            o.lay(d.at(file));
            // symlink_status looks at the link itself and status at what it leads to. For the link
            // to /dev/zero they give a symlink and a character device; for a FIFO they give the
            // same type twice.
            const auto before = fs::symlink_status(d.at(file)).type();
            const auto target = fs::status(d.at(file)).type();
            const RecordStore::Pair pair = d.store.readPair();
            // Wrapping one side in std::string compares the text; two const char pointers would be
            // compared by address.
            EXPECT_EQ(pair.level, file == std::string("rec.txt") ? 1 : 4);
            EXPECT_EQ(pair.name, file == std::string("rec.txt") ? "Аня" : "");
            // The level read alone must follow the same rule as the level read with its name.
            EXPECT_EQ(d.store.readLevel(), pair.level);
            const auto failure = d.store.store("9", "Борис");
            ASSERT_TRUE(failure) << "refused";
            // The path must be that of the blocked file even when it is the second of the pair, so
            // the player is told which one to clear away.
            EXPECT_EQ(failure->path, d.store.path(file));
            // -1 is no errno value; here it asks for the reason given for a foreign thing in the
            // file's place. A folder has words of its own, also when it is reached through a link.
            EXPECT_EQ(failure->reason, o.aFolder ? "На месте файла лежит папка." : failureReason(-1));
            // Renaming a new file over the obstacle would succeed for a FIFO or a link and leave a
            // regular file, which this comparison would show.
            EXPECT_EQ(fs::symlink_status(d.at(file)).type(), before);
            EXPECT_EQ(fs::status(d.at(file)).type(), target) << "the thing behind it is untouched";
            EXPECT_EQ(d.platform.file(file == std::string("rec.txt") ? "reco.txt" : "rec.txt"),
                      file == std::string("rec.txt") ? "Аня\r\n" : "4\r\n")
                << "the other file of the pair is not touched either";
        }
}

// The new name has to reach the file the link leads to. Renaming over the link itself would turn
// it into a regular file and leave the old name at the other end.
TEST(StoreOnDisk, ALinkToARegularFileReplacesItsTargetAndStays)
{
    Disk d;
    const fs::path elsewhere = d.platform.folder().parent_path() / "kept-elsewhere.txt";
    // The name file moves out of the table's folder with its contents, so the link leads to a real
    // half of the old pair.
    fs::rename(d.at("reco.txt"), elsewhere);
    fs::create_symlink(elsewhere, d.at("reco.txt"));
    ASSERT_EQ(d.store.store("9", "Борис"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(d.at("reco.txt")));
    EXPECT_EQ(d.name(), "Борис\r\n");
    EXPECT_EQ(d.store.readPair().name, "Борис");
}

TEST(StoreOnDisk, ATableFolderThatIsALinkToAFolderOfThePlayersIsUsed)
{
    // No Disk here: its first store would already have made a real folder under this name, and the
    // link could not be created over it.
    FakePlatform platform;
    const fs::path real = platform.folder().parent_path() / "kept-elsewhere";
    fs::create_directory(real);
    fs::create_directory_symlink(real, platform.folder());
    ASSERT_EQ(platform.recordStore().store("9", "Борис"), std::nullopt);
    EXPECT_EQ(platform.recordStore().readPair().name, "Борис");
    // Looking under the real folder proves that the store followed the link and did not put a new
    // folder in its place.
    EXPECT_TRUE(fs::exists(real / "reco.txt"));
}

// Runs `read` in a child whose address space is capped at `mib`, so reading more than that ends it.
void withinMemory(std::size_t mib, const std::function<void()>& read)
{
#if defined(__SANITIZE_ADDRESS__)
    std::cout << "memory cap of " << mib << " MiB skipped under AddressSanitizer, which reserves far more address "
                 "space itself\n";
    // Runs in the test process itself, so its expectations still count although no limit is set.
    read();
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit is in bytes: 100 MiB shifted by 20 is 104857600. It is set in the child
        // because a lowered hard limit would stay with the test process for the tests that follow.
        const rlimit cap{mib << 20, mib << 20};
        setrlimit(RLIMIT_AS, &cap);
        read();
        // Failures noted in the child exist only in its copy of the memory, so the exit code
        // carries them to the parent. _exit runs no destructors, which leaves the table on disk to
        // the parent that still owns it. A failure noted before the fork is copied too and also
        // gives 1.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal, such as the abort after an uncaught bad_alloc, fails the first
    // half of this test, so running out of memory is not mistaken for a normal end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read failed or ran out of memory: " << status;
#endif
}

// Each file of the pair is made huge in turn while the other stays as stored. Both the memory cap
// and the count of reads must hold, since a reader that threw its blocks away would pass the cap
// alone.
TEST(StoreOnDisk, AHugeFileIsReadOnlyUpToItsLongestLine)
{
    for (const char* file : {"rec.txt", "reco.txt"}) {
        SCOPED_TRACE(file);
        Disk d;
        const int fd = open(d.at(file).c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        // Growing the file this way takes no disk blocks and reads back as zeros, with no line
        // break to stop at. The shift is done in off_t because 4 << 30 does not fit in an int.
        ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0) << "a 4 GiB sparse file";
        close(fd);
        withinMemory(100, [&] {
            // Drops the calls made by the Disk's own first store, so the count below covers this
            // one readPair.
            d.platform.calls.made.clear();
            const RecordStore::Pair pair = d.store.readPair();
            EXPECT_EQ(pair.level, file == std::string("rec.txt") ? 1 : 4);
            std::size_t reads = 0;
            for (const std::string& call : d.platform.calls.made)
                reads += call == "read";
            // For each of the two files, the whole 4096-byte blocks in the longest line plus one
            // more read for the remainder or the end.
            EXPECT_LE(reads, 2 * (kLongestLine / 4096) + 2) << "no more than the longest line of each file";
        });
    }
}

TEST(StoreOnDisk, ALongFirstLineIsCutAtTheLongestLineOnACharacterBoundary)
{
    Disk d;
    std::string euros;
    // The text goes at least 100 bytes past the limit and has no line break, so the limit alone
    // can end the line.
    while (euros.size() < kLongestLine + 100)
        euros += "€";  // three bytes, so the longest line falls inside one
    d.platform.put("reco.txt", euros);
    const std::string name = d.store.readPair().name;
    // The bytes of a sign begun but not finished are dropped. With a limit of 4096, 4096 % 3 is 1,
    // and the name would be 4095 bytes, or 1365 whole signs.
    EXPECT_EQ(name.size(), kLongestLine - kLongestLine % 3);
    EXPECT_TRUE(euros.starts_with(name));
}

// Giving away the folder, or the name file alone, must each be enough to refuse a store. Root
// passes the system's permission checks, so the refusal has to come from the store looking at the
// owner.
TEST(StoreOnDisk, AFolderOfAnotherUserIsReadButNeverWritten)
{
    if (!kRoot)
        GTEST_SKIP() << "only root can give a folder to nobody";
    for (const char* owned : {"trempal", "reco.txt"}) {
        SCOPED_TRACE(owned);
        Disk d;
        const fs::path path = std::string(owned) == "trempal" ? d.platform.folder() : d.at(owned);
        // lchown changes the path itself and would not follow a link to something else.
        ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0);
        EXPECT_EQ(d.store.readPair().name, "Аня");
        const auto failure = d.store.store("9", "Борис");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, failureReason(-1));
        // When reco.txt alone has a foreign owner, the level file is still the player's own; it
        // must keep 4 so that the two halves stay together.
        EXPECT_EQ(d.platform.file("rec.txt"), "4\r\n");
        EXPECT_EQ(d.name(), "Аня\r\n");
    }
}

TEST(StoreOnDisk, AFullDiskKeepsTheOldPairAndSaysSo)
{
    if (!kRoot)
        GTEST_SKIP() << "only root can mount a small tmpfs";
    Disk d;
    const fs::path mountPoint = d.platform.folder().parent_path() / "small";
    fs::create_directory(mountPoint);
    // Root inside a container may still be denied a mount, so a refusal skips the test and does
    // not fail it.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
    // Unmounts on each way out, including the return hidden in a failed ASSERT. It is declared
    // before the store and so destroyed after it; a file still open on the mount would make umount
    // fail.
    struct Unmount {
        fs::path at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{mountPoint};
    FakePlatform small;
    RecordStore store([&] { return (mountPoint / "trempal").string(); }, small.calls);
    // The old pair has to be stored while there is still room.
    ASSERT_EQ(store.store("4", "Аня"), std::nullopt);
    {
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Flushing after each block makes a full disk show in the stream's state at once;
        // otherwise the bytes could wait in its buffer. The inner scope then closes the file
        // before the store is tried.
        while (filler << block && filler.flush()) {
        }
    }
    // 20000 bytes need five pages of 4096, so a little space left over would not let the name
    // through.
    const auto failure = store.store("9", std::string(20000, 'x'));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "Не удалось записать данные: диск заполнен.");
    EXPECT_EQ(store.readPair().name, "Аня");
    EXPECT_EQ(store.readLevel(), 4);
}

// Two games store 200 pairs each at once while a third reads the table: every pair seen is one a game stored.
// Their levels (100 and up, 1100 and up) never meet the table's first level, 4.
TEST(StoreOnDisk, TwoGamesStoringAtOnceNeverLeaveOrShowATornPair)
{
    Disk d;
    constexpr int kStores = 200;
    const std::string folder = d.platform.folder().string();
    pid_t writers[2];
    // The first writer stores levels 100 to 299 with names A0 to A199, the second 1100 to 1299
    // with B0 to B199. Level and name share one number, so halves from different stores can be
    // told apart.
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // Built after the fork, so each process works with a store of its own and they meet on
            // the disk alone.
            RecordStore store([&] { return folder; });
            for (int i = 0; i < kStores; ++i)
                if (store.store(std::to_string(w * 1000 + 100 + i), (w ? "B" : "A") + std::to_string(i)))
                    _exit(1);
            // Keeps the child from running on into the reader's part and the rest of the tests.
            _exit(0);
        }
    }
    RecordStore reader([&] { return folder; });
    // Recomputes the name from the level: 1137 must go with B37, since 1137 % 1000 - 100 is 37.
    // Level 137 beside B37 would be torn.
    auto whole = [](const RecordStore::Pair& pair) {
        if (pair.level == 4)
            return pair.name == "Аня";
        return pair.name == (pair.level >= 1000 ? "B" : "A") + std::to_string(pair.level % 1000 - 100);
    };
    int seen = 0, torn = 0, running = 2;
    // Reads go on until both writers have been collected, so they overlap the stores for as long
    // as those last.
    while (running > 0) {
        const RecordStore::Pair pair = reader.readPair();
        ++seen;
        torn += !whole(pair);
        for (pid_t& writer : writers) {
            int status = 0;
            // WNOHANG returns 0 while the child still runs, which keeps the reader reading. A
            // collected writer is set to 0 so that it is not waited for again.
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store failed";
                writer = 0;
                --running;
            }
        }
    }
    // The last read in the loop may have come before the last store, so the final pair is read
    // once both writers have ended.
    const RecordStore::Pair last = reader.readPair();
    std::cout << seen << " pairs read while the two games stored, " << torn << " torn\n";
    EXPECT_EQ(torn, 0);
    // Either game may finish last, with level 299 or 1299; both leave 299 after the remainder.
    EXPECT_TRUE(whole(last) && last.level % 1000 == 100 + kStores - 1) << "the last store of one game: " << last.level;
    EXPECT_EQ(d.platform.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"}));
}

// The environment of the test process, put back as it was.
class Environment {
public:
    // Copies each value into a string, because the text getenv points to may change with the next
    // setenv. An unset variable is kept as nullopt, apart from one set to an empty text.
    explicit Environment(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (const char* value = std::getenv(name))
                kept_.emplace_back(name, value);
            else
                kept_.emplace_back(name, std::nullopt);
    }
    // Variables that were unset are removed again, not left empty, so later tests see the same
    // difference.
    ~Environment()
    {
        for (const auto& [name, value] : kept_)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    static void set(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

private:
    // The names are kept as bare pointers, so they must outlive the object, as string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> kept_;
};

struct FolderCase {
    const char* data;  // XDG_DATA_HOME, or nullptr for unset
    const char* home;  // HOME, likewise
    std::string folder;
};

TEST(TableFolder, FollowsTheXdgRulesAndFindsTheHomeWithoutHome)
{
    // The expected fallback comes from the account database, which does not depend on HOME and so
    // stays valid while the cases change it.
    const std::string account = std::string(getpwuid(getuid())->pw_dir) + "/.local/share";
    // A relative or empty XDG_DATA_HOME counts as unset, and an empty HOME counts as no HOME. So
    // "./data" with an empty HOME ends at the account's own folder.
    const FolderCase cases[] = {
        {"/data/here", "/home/u", "/data/here"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {nullptr, nullptr, account},
        {nullptr, "", account},
        {"./data", "", account},
    };
    // Must come before the first change below; its destructor restores both variables when the
    // test ends.
    const Environment kept{"XDG_DATA_HOME", "HOME"};
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(std::string(c.data ? c.data : "(unset)") + ", HOME " + (c.home ? c.home : "(unset)"));
        Environment::set("XDG_DATA_HOME", c.data);
        Environment::set("HOME", c.home);
        EXPECT_EQ(playerDataFolder(), c.folder);
    }
}

}  // namespace
}  // namespace trempal
