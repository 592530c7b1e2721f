// The record store on a real disk that is hostile: huge and endless files, FIFOs, sockets, folders, device nodes
// and links where the files should be, files planted by hand or by another user, folders of or shared with another
// user, odd folder paths, a read-only file, a full disk, FAT, umask 000, and two games storing at once.
#include "store/record_store.h"
#include "support/scratch_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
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
using testing::ScratchTable;
using Kind = StoreFailure::Kind;

constexpr uid_t kNobody = 65534;
// The effective user is read once at start-up. Cases that must chown, mknod, mount or act as
// nobody look at it and are skipped with a note for an ordinary user instead of failing.
const bool kRoot = geteuid() == 0;

// Bits of a file's mode, without its type.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    // lstat looks at the name itself, so a link reports its own mode and not its target's.
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    // The mask keeps the set-id and sticky bits beside the nine permission bits: 0100644 gives
    // 0644, and a sticky folder 041777 gives 01777.
    return info.st_mode & 07777;
}

// A scratch table that already holds level 4 and "Аня", stored through the store under test. The
// 4, "Аня" and "4\r\n" in the expectations below all come from this first store.
struct Disk {
    // Has to stay above `store`: members are initialised in the order they are declared, and the
    // reference is taken from this object.
    ScratchTable files;
    RecordStore& store = files.recordStore();
    fs::path at(const char* file) { return files.folder() / file; }
    Disk() { EXPECT_EQ(store.store(4, "Аня"), std::nullopt); }
    // The bytes of the name file with their line ending, "Аня\r\n", whereas readPair() gives the
    // name without it.
    std::optional<std::string> name() { return files.file("reco.txt"); }
};

// Something that is not a plain file, and how to lay it where rec.txt or reco.txt should be.
struct Obstacle {
    const char* what;
    std::function<void(const fs::path&)> lay;  // puts it where the given file of the pair should be
    bool asRoot;                               // can only be laid by root
    Kind kind;                                 // why a store is refused
    // Left empty for what is not a link; the refusal is then expected with an empty target.
    std::function<fs::path(const fs::path&)> leadsTo;  // where a link leads, by the file's path
};

// A failed ASSERT in this or another laying function returns from that function alone; the test
// that called it carries on.
void fifo(const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }
// Binding a UNIX socket to a path creates the socket's node there, and closing the descriptor does
// not remove it, so the node stays for the store to find.
void socketFile(const fs::path& at)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because strcpy also writes the closing zero: with Linux's 108-byte array the
    // longest path that passes has 107 bytes.
    ASSERT_LT(at.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}
void folder(const fs::path& at) { fs::create_directory(at); }
void linkToDevZero(const fs::path& at) { fs::create_symlink("/dev/zero", at); }
// The link leads to the very folder it lies in, which is also what the matching leadsTo in the
// table below computes.
void linkToFolder(const fs::path& at) { fs::create_symlink(at.parent_path(), at); }
// A node of our own for /dev/null's device, so a write through it would show on the node.
void linkToDeviceNode(const fs::path& at)
{
    // Two levels up from the file, so the node lies beside the table's folder and not in it. The
    // leadsTo of this obstacle builds the same path and must change with it.
    const fs::path node = at.parent_path().parent_path() / "node";
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink(node, at);
}

// Lays every obstacle in place of either file in turn. The half that is blocked must read as
// nothing stored, level 1 or an empty name, while the other half still reads as stored; a store
// must then be refused with both names left as they were.
TEST(StoreOnDisk, WhatIsNotAFileReadsAsNothingStoredAndIsNeverWrittenThrough)
{
    const Obstacle obstacles[] = {
        {"a FIFO", fifo, false, Kind::NotAFile, {}},
        {"a socket", socketFile, false, Kind::NotAFile, {}},
        {"a folder", folder, false, Kind::FolderInPlaceOfFile, {}},
        {"a link to /dev/zero", linkToDevZero, false, Kind::Link, [](const fs::path&) { return "/dev/zero"; }},
        {"a link to a folder", linkToFolder, false, Kind::Link, [](const fs::path& at) { return at.parent_path(); }},
        {"a link to a device node", linkToDeviceNode, true, Kind::Link,
         [](const fs::path& at) { return at.parent_path().parent_path() / "node"; }},
    };
    for (const Obstacle& o : obstacles)
        for (const char* file : {"rec.txt", "reco.txt"}) {
            SCOPED_TRACE(std::string(o.what) + " as " + file);
            if (o.asRoot && !kRoot) {
                std::cout << "skipped without root: " << o.what << "\n";
                continue;
            }
            Disk d;
            // The stored file has to go first: mkfifo, bind, mknod and symlink all fail on a name
            // that is taken.
            fs::remove(d.at(file));
            o.lay(d.at(file));
            // The type of the name itself, and on the next line the type of what it leads to. A
            // store that renamed a new file over a link would turn the first from a link into a
            // regular file.
            const auto before = fs::symlink_status(d.at(file)).type();
            const auto target = fs::status(d.at(file)).type();
            // Coming back at all is part of the test: a blocking open of a FIFO without a writer
            // would wait for ever, and /dev/zero has neither an end nor a line ending.
            const RecordStore::Pair pair = d.store.readPair();
            EXPECT_EQ(pair.level, file == std::string("rec.txt") ? 1 : 4);
            EXPECT_EQ(pair.name, file == std::string("rec.txt") ? "Аня" : "");
            // The level read on its own must agree with the level read as part of the pair, also
            // when the file is blocked.
            EXPECT_EQ(d.store.readLevel(), pair.level);
            const auto failure = d.store.store(9, "Борис");
            // Has to be fatal, as the next lines dereference the optional.
            ASSERT_TRUE(failure) << "refused";
            EXPECT_EQ(*failure, (StoreFailure{o.kind, d.store.path(file),
                                              o.leadsTo ? o.leadsTo(d.at(file)).string() : std::string()}));
            EXPECT_EQ(fs::symlink_status(d.at(file)).type(), before);
            EXPECT_EQ(fs::status(d.at(file)).type(), target) << "the thing behind it is untouched";
            EXPECT_EQ(d.files.file(file == std::string("rec.txt") ? "reco.txt" : "rec.txt"),
                      file == std::string("rec.txt") ? "Аня\r\n" : "4\r\n")
                << "the other file of the pair is not touched either";
        }
}

// A link leads out of the table's folder, where no store may go: it is read, and a store says where it leads.
TEST(StoreOnDisk, ALinkToARegularFileIsReadThroughButNeverWrittenThrough)
{
    // The same link is tried twice, first leading to a file of the player's and then to one given
    // to nobody.
    for (const bool othersFile : {false, true}) {
        SCOPED_TRACE(othersFile ? "a file of another user" : "a file of the player's");
        if (othersFile && !kRoot) {
            std::cout << "skipped without root: a link to another user's file\n";
            continue;
        }
        Disk d;
        const fs::path elsewhere = d.files.folder().parent_path() / "kept-elsewhere.txt";
        // Moving the stored file out, instead of writing a new one, gives the link a target with
        // valid content, so a wrong result cannot be blamed on the bytes.
        fs::rename(d.at("reco.txt"), elsewhere);
        fs::create_symlink(elsewhere, d.at("reco.txt"));
        if (othersFile) {
            ASSERT_EQ(chown(elsewhere.c_str(), kNobody, kNobody), 0);
        }
        // The link is followed when the player owns its target and gives "Аня"; once nobody owns
        // the target the name reads as empty. The refusal of the store is the same Link in both
        // rounds.
        EXPECT_EQ(d.store.readPair().name, othersFile ? "" : "Аня");
        EXPECT_EQ(d.store.store(9, "Борис"), (StoreFailure{Kind::Link, d.store.path("reco.txt"), elsewhere.string()}));
        EXPECT_TRUE(fs::is_symlink(d.at("reco.txt")));
        EXPECT_EQ(d.files.file("reco.txt"), "Аня\r\n") << "its target unchanged";
        EXPECT_EQ(d.files.file("rec.txt"), "4\r\n");
        EXPECT_EQ(d.files.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"}));
    }
}

TEST(StoreOnDisk, ATableFolderThatIsALinkToAFolderOfThePlayersIsUsed)
{
    // Not a Disk, whose constructor stores at once and so makes the folder; here the folder's name
    // must still be free for the link.
    ScratchTable files;
    const fs::path real = files.folder().parent_path() / "kept-elsewhere";
    fs::create_directory(real);
    fs::create_directory_symlink(real, files.folder());
    ASSERT_EQ(files.recordStore().store(9, "Борис"), std::nullopt);
    EXPECT_EQ(files.recordStore().readPair().name, "Борис");
    // Looks below the real folder, so it proves that the store went through the link and did not
    // replace it with a folder of its own.
    EXPECT_TRUE(fs::exists(real / "reco.txt"));
}

// kOld repeats what Disk's constructor stores and has to change together with it; kNew is what the
// tests below try to store over it.
const RecordStore::Pair kOld{4, "Аня"}, kNew{9, "Борис"};
// The lock file stays in the folder too but is not in this list, as inFolder() is expected not to
// report it. Tests that walk the folder with directory_iterator expect trempal.lock as a third
// name.
const std::vector<std::string> kJustThePair{"rec.txt", "reco.txt"};
// One way of planting files in the table's folder, what the table must read as with them there,
// and whether the next store goes through or stops.
struct Planted {
    const char* what;
    std::function<void(Disk&, const fs::path& sentinel)> lay;
    bool asRoot;
    RecordStore::Pair reads;
    const char* refusedAt;  // the name a store stops at, or nullptr when it goes through
    Kind kind;              // and why
    bool leadsToSentinel;   // a link that leads to the file outside
};

// lchown changes the owner of the name itself, so it could not hand a file outside to nobody by
// way of a link.
void chownToNobody(const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << path; }
// Both new files as a store of 99 and "Чужой" would leave them beside the pair. Whether they count
// depends on pair~commit: with no marker, or with a marker of another user's, the cases below
// still expect the old pair.
void helpersOfAStoreOf99(Disk& d)
{
    d.files.put("rec.txt~new", "99\r\n");
    d.files.put("reco.txt~new", "Чужой\r\n");
}

// Files planted in the table's folder, by a hand, an older version or another user: none leads a store or a read
// to anything outside the folder, here a file beside it that must keep every byte.
TEST(StoreOnDisk, NoPlantedFileOrLinkLeadsAReadOrAStoreOutOfTheFolder)
{
    const Planted cases[] = {
        {"a marker naming files outside, as an older version wrote one",
         [](Disk& d, const fs::path& sentinel) {
             // Two lines, each a number and a path, both leading to the file outside. A read or
             // store that obeyed them would touch that file.
             d.files.put("pair~commit", "0 " + sentinel.string() + "\n1 " + sentinel.string() + "\n");
             // A second file outside, under the name with ~old added; the loop at the end of the
             // test checks its bytes as well.
             fs::copy_file(sentinel, sentinel.string() + "~old");
         },
         false, kOld, nullptr, {}, false},
        {"a marker that is a link to a file outside",
         [](Disk& d, const fs::path& sentinel) { fs::create_symlink(sentinel, d.at("pair~commit")); }, false, kOld,
         nullptr, {}, false},
        {"helpers that are links to a file outside, beside a marker",
         [](Disk& d, const fs::path& sentinel) {
             // A store that opened these names for writing would follow the links and overwrite
             // the file outside, and a read that took them for helpers would show "precious" where
             // "Аня" is expected.
             fs::create_symlink(sentinel, d.at("rec.txt~new"));
             fs::create_symlink(sentinel, d.at("reco.txt~new"));
             d.files.put("pair~commit", "");
         },
         false, kOld, nullptr, {}, false},
        {"helpers hard-linked to a file of the player's outside, beside a marker",
         [](Disk& d, const fs::path& sentinel) {
             // A hard link is a regular file with the player as its owner, so neither its type nor
             // its owner sets it apart. Its link count does: three names here share one file, and
             // writing into any of them in place would change the file outside.
             fs::create_hard_link(sentinel, d.at("rec.txt~new"));
             fs::create_hard_link(sentinel, d.at("reco.txt~new"));
             d.files.put("pair~commit", "");
         },
         false, kOld, nullptr, {}, false},
        {"helpers of the player's left without a marker", [](Disk& d, const fs::path&) { helpersOfAStoreOf99(d); },
         false, kOld, nullptr, {}, false},
        {"the level file a link to a file outside",
         [](Disk& d, const fs::path& sentinel) {
             fs::remove(d.at("rec.txt"));
             // The player owns the file outside, so the read follows the link, finds "precious",
             // which is no level, and falls back to 1. The name is still read from reco.txt.
             fs::create_symlink(sentinel, d.at("rec.txt"));
         },
         false, {1, "Аня"}, "rec.txt", Kind::Link, true},
        {"the lock file a link to a file outside",
         [](Disk& d, const fs::path& sentinel) {
             fs::remove(d.at("trempal.lock"));
             // The pair still reads as stored: a lock file that cannot be used stops the store and
             // not the read.
             fs::create_symlink(sentinel, d.at("trempal.lock"));
         },
         false, kOld, "trempal.lock", Kind::Link, true},
        {"a helper of another user's",
         [](Disk& d, const fs::path&) {
             d.files.put("rec.txt~new", "99\r\n");
             // Without a marker this helper means nothing to a read, but it holds the name that a
             // store needs for its own new file, so the store stops there.
             chownToNobody(d.at("rec.txt~new"));
         },
         true, kOld, "rec.txt~new", Kind::Leftover, false},
        {"another user's marker beside helpers of the player's",
         [](Disk& d, const fs::path&) {
             helpersOfAStoreOf99(d);
             d.files.put("pair~commit", "");
             // The helpers are the player's, yet a marker that is not the player's must not bring
             // them to life: the pair stays 4 and "Аня".
             chownToNobody(d.at("pair~commit"));
         },
         true, kOld, "pair~commit", Kind::Leftover, false},
        {"a helper of another user's beside a marker of the player's",
         [](Disk& d, const fs::path&) {
             helpersOfAStoreOf99(d);
             d.files.put("pair~commit", "");
             // Here the halves differ. The marker and rec.txt~new are the player's, so the level
             // comes from the helper and is 99; reco.txt~new now belongs to nobody and is passed
             // over, so the name comes from reco.txt and is "Аня".
             chownToNobody(d.at("reco.txt~new"));
         },
         true, {99, "Аня"}, "reco.txt~new", Kind::Leftover, false},
        {"a lock file of another user's", [](Disk& d, const fs::path&) { chownToNobody(d.at("trempal.lock")); }, true,
         kOld, "trempal.lock", Kind::Leftover, false},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && !kRoot) {
            std::cout << "skipped without root: " << c.what << "\n";
            continue;
        }
        Disk d;
        const fs::path sentinel = d.files.folder().parent_path() / "precious.txt";
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before lay() copies or links it.
        std::ofstream(sentinel) << "precious\n";
        c.lay(d, sentinel);
        // Taken after the planting: a refused store is compared with the folder as planted, not
        // with a tidy one.
        const std::vector<std::string> planted = d.files.inFolder();
        // Read before the store, so that a plant followed by the read alone shows up here.
        EXPECT_EQ(d.store.readPair(), c.reads);
        const auto failure = d.store.store(9, "Борис");
        if (c.refusedAt) {
            EXPECT_EQ(failure, (StoreFailure{c.kind, d.store.path(c.refusedAt),
                                             c.leadsToSentinel ? sentinel.string() : std::string()}));
            EXPECT_EQ(d.store.readPair(), c.reads) << "a refused store changes nothing";
            EXPECT_EQ(d.files.inFolder(), planted);
        } else {
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(d.store.readPair(), kNew);
            // A store that goes through also clears away the helpers and the marker it found.
            EXPECT_EQ(d.files.inFolder(), kJustThePair);
        }
        for (const fs::path& outside : {sentinel, fs::path(sentinel.string() + "~old")}) {
            std::ifstream in(outside);
            // The ~old file is there in the first case alone and is skipped where it is missing.
            // The sentinel is checked regardless: if it had been deleted, the stream would give an
            // empty string and the comparison would fail.
            if (fs::exists(outside) || outside == sentinel) {
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious\n") << outside;
            }
        }
    }
}

TEST(StoreOnDisk, AReadOnlyTableFileIsNotReplacedAndNothingIsLeftBehind)
{
    for (const char* file : {"rec.txt", "reco.txt"}) {
        SCOPED_TRACE(file);
        Disk d;
        // Renaming over a file needs write permission on the folder and not on the file, so the
        // mode alone would not keep a rename from replacing it.
        fs::permissions(d.at(file), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(d.store.store(9, "Борис"), (StoreFailure{Kind::ReadOnlyFile, d.store.path(file)}));
        EXPECT_EQ(d.store.readPair(), kOld);
        EXPECT_EQ(d.files.inFolder(), kJustThePair);
        EXPECT_EQ(modeOf(d.at(file)), 0444u);
    }
}

// A folder path that is unusual by its length or its bytes, built below a scratch folder.
struct OddFolder {
    const char* what;
    std::function<fs::path(const fs::path& scratch)> folder;
    bool tooLong;
};

TEST(StoreOnDisk, AFolderPathOf4000BytesOrWithANewlineHoldsAWholePairLikeAnyOther)
{
    // Adds parts of at most 200 bytes, below the usual limit of 255 for one name, until the path
    // has the wanted length. The separator is not counted, so the result can be one byte over:
    // from a scratch path of 30 bytes, 19 full parts make 3,849, and a last part of 151 makes
    // 4,001.
    auto deep = [](std::size_t bytes) {
        return [bytes](const fs::path& scratch) {
            fs::path folder = scratch;
            while (folder.string().size() < bytes)
                folder /= std::string(std::min<std::size_t>(200, bytes - folder.string().size()), 'd');
            return folder;
        };
    };
    // Linux takes paths of up to 4,096 bytes, closing zero included: 4,000 leaves room for the
    // names of the table's files and 5,000 does not. The newline is followed by "1 /etc/passwd" so
    // that the folder's own path looks like a second line of a marker that lists paths.
    const OddFolder cases[] = {
        {"4,000 bytes", deep(4000), false},
        {"a newline in it", [](const fs::path& scratch) { return scratch / "one\n1 /etc/passwd" / "trempal"; }, false},
        {"5,000 bytes, beyond what the system takes", deep(5000), true},
    };
    for (const OddFolder& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchFolder scratch;
        const fs::path folder = c.folder(scratch.path());
        testing::FaultyCalls calls;
        RecordStore store([&] { return folder.string(); }, calls);
        const auto failure = store.store(4, "Аня");
        if (c.tooLong) {
            EXPECT_EQ(failure, (StoreFailure{Kind::PathTooLong, folder.string(), {}, true}));
            // Nothing can be stored under such a path, so it reads as an empty table and not as an
            // error.
            EXPECT_EQ(store.readPair(), (RecordStore::Pair{1, ""}));
            continue;
        }
        ASSERT_EQ(failure, std::nullopt);
        calls.made.clear();
        // The child works on a copy of `calls`, so the failure set up in it does not reach the
        // parent, whose own store has to go through afterwards.
        const pid_t child = fork();
        if (child == 0) {
            calls.failOn = "rename reco.txt~new";  // then killed: stopped between its renames
            calls.failWith = EIO;
            store.store(9, "Борис");
            // _exit runs no destructors and flushes no copied buffers, so the child neither tears
            // down the test's objects nor prints its output a second time.
            _exit(0);
        }
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        EXPECT_TRUE(fs::exists(folder / "pair~commit")) << "stopped between its renames";
        // At this point rec.txt has its new bytes and reco.txt still has the old ones. The marker
        // tells the read to take the name from reco.txt~new, which makes the pair whole: 9 and
        // "Борис".
        EXPECT_EQ(store.readPair(), kNew);
        // The next store must not trip over what the stopped one left, and must tidy it away, as
        // the list of names shows.
        EXPECT_EQ(store.store(12, "Вера"), std::nullopt);
        EXPECT_EQ(store.readPair(), (RecordStore::Pair{12, "Вера"}));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"rec.txt", "reco.txt", "trempal.lock"}));
    }
}

// Runs `read` in a child whose address space is capped at `mib`, so reading more than that ends it.
void withinMemory(std::size_t mib, const std::function<void()>& read)
{
#if defined(__SANITIZE_ADDRESS__)
    std::cout << "memory cap of " << mib << " MiB skipped under AddressSanitizer, which reserves far more address "
                 "space itself\n";
    read();
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // `mib << 20` turns MiB into bytes: 100 gives 104,857,600. The hard limit is lowered too,
        // and an ordinary process could not raise it again, which is one reason to do this in a
        // child.
        const rlimit cap{mib << 20, mib << 20};
        setrlimit(RLIMIT_AS, &cap);
        read();
        // An expectation that fails in the child is recorded in the child's copy of the test state
        // alone; the exit status carries it to the parent. A failure from before the fork is part
        // of that copy and counts as well.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read failed or ran out of memory: " << status;
#endif
}

TEST(StoreOnDisk, AHugeFileIsReadOnlyUpToItsLongestLine)
{
    for (const char* file : {"rec.txt", "reco.txt"}) {
        SCOPED_TRACE(file);
        Disk d;
        const int fd = open(d.at(file).c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        // Growing the emptied file leaves one hole that reads as zeros and takes next to no disk
        // space, so there is no line ending to stop at. The off_t matters: 4 shifted by 30 bits is
        // 4,294,967,296 and does not fit an int.
        ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0) << "a 4 GiB sparse file";
        close(fd);
        withinMemory(100, [&] {
            // Forgets the calls of Disk's own first store, so that the count below covers this one
            // read of the pair.
            d.files.calls.made.clear();
            const RecordStore::Pair pair = d.store.readPair();
            EXPECT_EQ(pair.level, file == std::string("rec.txt") ? 1 : 4);
            std::size_t reads = 0;
            for (const std::string& call : d.files.calls.made)
                reads += call == "read";
            // Allows reads of 4,096 bytes up to the longest line, plus one more, for each of the
            // two files. Reading the whole huge file in such pieces would take 1,048,576 calls.
            EXPECT_LE(reads, 2 * (kLongestLine / 4096) + 2) << "no more than the longest line of each file";
        });
    }
}

TEST(StoreOnDisk, ALongFirstLineIsCutAtTheLongestLineOnACharacterBoundary)
{
    Disk d;
    std::string euros;
    // Made longer than the limit and without a line ending, so the limit and not the end of the
    // line decides where the name stops.
    while (euros.size() < kLongestLine + 100)
        euros += "€";  // three bytes, so the longest line falls inside one
    d.files.put("reco.txt", euros);
    const std::string name = d.store.readPair().name;
    // The remainder is the part of a sign that would be cut in two, and it is dropped: a limit of
    // 100 bytes would give 99, which is 33 whole signs.
    EXPECT_EQ(name.size(), kLongestLine - kLongestLine % 3);
    EXPECT_TRUE(euros.starts_with(name));
}

TEST(StoreOnDisk, AFolderOfAnotherUserIsReadButNeverWritten)
{
    if (!kRoot)
        GTEST_SKIP() << "only root can give a folder to nobody";
    // "trempal" picks the table's folder itself, any other name a file in it. The change of owner
    // is not recursive, so in the first round the files inside remain the player's.
    for (const char* owned : {"trempal", "reco.txt"}) {
        SCOPED_TRACE(owned);
        Disk d;
        const bool folder = std::string(owned) == "trempal";
        const fs::path path = folder ? d.files.folder() : d.at(owned);
        ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0);
        // Another user's file still reads when it lies in the table's folder under its own name;
        // the same owner behind a link reads as empty in the link test above.
        EXPECT_EQ(d.store.readPair().name, "Аня");
        const auto failure = d.store.store(9, "Борис");
        EXPECT_EQ(failure, (StoreFailure{folder ? Kind::ForeignFolder : Kind::ForeignFile, path.string()}));
        EXPECT_EQ(d.files.file("rec.txt"), "4\r\n");
        EXPECT_EQ(d.name(), "Аня\r\n");
    }
}

TEST(StoreOnDisk, AFullDiskKeepsTheOldPairAndSaysSo)
{
    if (!kRoot)
        GTEST_SKIP() << "only root can mount a small tmpfs";
    Disk d;
    const fs::path mountPoint = d.files.folder().parent_path() / "small";
    fs::create_directory(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
    // Declared after `d`, so it is destroyed first and the small disk is unmounted before the
    // scratch folder around it goes. It also runs when an ASSERT leaves the test early.
    struct Unmount {
        fs::path at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{mountPoint};
    // Used for its `calls` alone; the store below keeps its table on the small disk and not in
    // this scratch folder.
    ScratchTable small;
    RecordStore store([&] { return (mountPoint / "trempal").string(); }, small.calls);
    ASSERT_EQ(store.store(4, "Аня"), std::nullopt);
    {
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Flushes after every block, so that the failed write is noticed in this loop and does not
        // sit in the stream's buffer. The braces around it close the file before the store is
        // tried.
        while (filler << block && filler.flush()) {
        }
    }
    // The name is 20,000 bytes long, five pages of 4 KiB, so it cannot squeeze into a bit of space
    // the filler may have left.
    const auto failure = store.store(9, std::string(20000, 'x'));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::DiskFull);
    EXPECT_EQ(store.readPair().name, "Аня");
    EXPECT_EQ(store.readLevel(), 4);
}

// A disk with no room left: no file of this process may grow at all while it lasts.
class FullDisk {
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        ignored_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the process
        rlimit none = before_;
        // Lowers the soft limit and leaves the hard one alone, so that the destructor can raise it
        // again without being root.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        // The limit goes back first and the signal after it. The other way round, a write between
        // the two lines could end the process with SIGXFSZ.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, ignored_);
    }
    // A copy's destructor would lift the limit while the original still counts on it.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    void (*ignored_)(int) = nullptr;
};

// A folder the game may read but not write. Its mode says so; root, whom modes do not stop, touches files as
// nobody on this thread while it lasts.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder)
    {
        // The parent folder has to let nobody pass, or root acting as nobody could not even reach
        // the table's folder. The destructor sets it to 0700 again.
        chmod(folder_.parent_path().c_str(), 0755);
        // Both chmod calls come before the switch to nobody, who owns neither folder and would be
        // refused.
        chmod(folder_.c_str(), 0555);
        if (kRoot)
            setfsuid(kNobody);
    }
    ~ReadOnlyFolder()
    {
        // Back to root before the chmod calls, for the same reason as in the constructor.
        if (kRoot)
            setfsuid(0);
        chmod(folder_.c_str(), 0755);
        chmod(folder_.parent_path().c_str(), 0700);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Why the folder is not what it should be here; empty when it can be seen but nothing can be made in it.
    std::string unavailable() const
    {
        struct stat info {};
        if (stat(folder_.c_str(), &info) != 0)
            return "the folder cannot even be seen by the user the test writes as";
        // Tries to make a file instead of trusting the mode, as setfsuid reports no error and some
        // file systems do not go by modes. An empty string means that the attempt was refused,
        // which is what the test needs.
        const fs::path probe = folder_ / "probe";
        const int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0)
            return {};
        close(fd);
        // Removes the probe, which the test would otherwise find in the folder.
        unlink(probe.c_str());
        return kRoot ? "running as root, and dropping file access to nobody did not stop a write"
                     : "a folder of mode 0555 still took a new file";
    }

private:
    fs::path folder_;
};

// A store refused by the disk keeps the old pair, leaves nothing beside it, and the next store goes through.
TEST(StoreOnDisk, AFullDiskOrAReadOnlyFolderKeepsTheOldPairAndTheNextStoreGoesThrough)
{
    struct Refusal {
        const char* what;
        Kind kind;
    };
    for (const Refusal& c : {Refusal{"no file may grow", Kind::DiskFull}, Refusal{"a read-only folder", Kind::NoAccess}}) {
        SCOPED_TRACE(c.what);
        Disk d;
        std::optional<StoreFailure> failure;
        if (c.kind == Kind::DiskFull) {
            // Ends with this block, before any expectation prints: output sent to a file could not
            // grow either while it lasts.
            const FullDisk full;
            failure = d.store.store(9, "Борис");
        } else {
            // Its destructor also runs on the `continue` below, so a skipped round gives back the
            // modes and root's file access.
            const ReadOnlyFolder readOnly(d.files.folder());
            if (const std::string why = readOnly.unavailable(); !why.empty()) {
                std::cout << "skipped, no read-only folder can be made here: " << why << "\n";
                continue;
            }
            failure = d.store.store(9, "Борис");
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, c.kind) << *failure;
        // rfind with start 0 can match at the very beginning alone, so this asks whether the path
        // starts with the folder and a slash. Which file is named is left open.
        EXPECT_EQ(failure->path.rfind(d.files.folder().string() + "/", 0), 0u) << "a file of the table's folder";
        EXPECT_EQ(d.store.readPair(), (RecordStore::Pair{4, "Аня"}));
        EXPECT_EQ(d.files.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"})) << "no half-written file";
        // The same table again once the cause is gone: a refusal must leave no lock, helper or
        // marker that would stop this store.
        EXPECT_EQ(d.store.store(9, "Борис"), std::nullopt);
        EXPECT_EQ(d.store.readPair(), (RecordStore::Pair{9, "Борис"}));
    }
}

// What stands where the folder or a file of the pair should be, holding files of its own: the table reads as
// what is left of it, and a store is refused there and touches none of it.
struct InTheWay {
    const char* what;
    std::vector<std::pair<const char*, const char*>> laid;  // below the data folder: path and bytes
    RecordStore::Pair reads;
    StoreFailure refused;  // with its path below the data folder
};

std::map<fs::path, std::string> everythingUnder(const fs::path& root)
{
    std::map<fs::path, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The lock file is left out because a store may make it before it is refused, and that is
        // not a change to what stood in the way.
        if (entry.path().filename() == "trempal.lock")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // Folders get a fixed text in place of bytes. Comparing two of these maps thus shows lost
        // and added names as well as changed contents.
        found[entry.path()] = entry.is_directory() ? "(folder)" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return found;
}

TEST(StoreOnDisk, AFolderOrFileInTheWayKeepsWhatItHoldsAndReadsAsWhatIsLeft)
{
    const InTheWay cases[] = {
        {"the table's folder is a file", {{"trempal", "a file where the folder should be\r\n"}}, {1, ""},
         {Kind::FileInPlaceOfFolder, "trempal", {}, true}},
        {"the level file is a folder", {{"trempal/rec.txt/inside.txt", "7\r\n"}, {"trempal/reco.txt", "Аня\r\n"}},
         {1, "Аня"}, {Kind::FolderInPlaceOfFile, "trempal/rec.txt"}},
        {"the name file is a folder", {{"trempal/rec.txt", "7\r\n"}, {"trempal/reco.txt/inside.txt", "Аня\r\n"}},
         {7, ""}, {Kind::FolderInPlaceOfFile, "trempal/reco.txt"}},
    };
    for (const InTheWay& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchFolder data;
        for (const auto& [path, bytes] : c.laid) {
            fs::create_directories((data.path() / path).parent_path());
            std::ofstream(data.path() / path, std::ios::binary) << bytes;
        }
        RecordStore store([folder = (data.path() / "trempal").string()] { return folder; });
        EXPECT_EQ(store.readPair(), c.reads);
        const auto before = everythingUnder(data.path());
        // The path in the table is relative, as the scratch folder is not known until the test
        // runs; a copy is completed because the cases are const.
        StoreFailure refused = c.refused;
        refused.path = (data.path() / refused.path).string();
        EXPECT_EQ(store.store(9, "Борис"), refused);
        EXPECT_EQ(everythingUnder(data.path()), before) << "nothing in the way is lost, and neither file changes";
    }
}

// Two games store 200 pairs each at once while a third reads the table: every pair seen is one a game stored.
// Their levels (100 and up, 1100 and up) never meet the table's first level, 4.
TEST(StoreOnDisk, TwoGamesStoringAtOnceNeverLeaveOrShowATornPair)
{
    Disk d;
    constexpr int kStores = 200;
    const std::string folder = d.files.folder().string();
    pid_t writers[2];
    // The first game stores 100 with "A0" up to 299 with "A199", the second 1100 with "B0" up to
    // 1299 with "B199". Level and name carry the same number, so a half from another store does
    // not fit.
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // The other game may hold the table for longer than a store waits: then this one tries again, as a
            // player would press OK again.
            RecordStore store([&] { return folder; });
            // Tries each pair until it is stored, as long as the refusal names the lock file. Any
            // other refusal ends the game with status 1, which the reading loop reports as a
            // failed store.
            for (int i = 0; i < kStores; ++i)
                while (const auto failure = store.store(static_cast<std::int16_t>(w * 1000 + 100 + i),
                                                        (w ? "B" : "A") + std::to_string(i)))
                    if (failure->path != store.path("trempal.lock"))
                        _exit(1);
            _exit(0);
        }
    }
    RecordStore reader([&] { return folder; });
    auto whole = [](const RecordStore::Pair& pair) {
        if (pair.level == 4)
            return pair.name == "Аня";
        // Works the name out from the level: 1107 gives "B" and 1107 % 1000 - 100 = 7, so "B7". A
        // pair read as missing, level 1 and no name, would have to be called "A-99" and so counts
        // as torn.
        return pair.name == (pair.level >= 1000 ? "B" : "A") + std::to_string(pair.level % 1000 - 100);
    };
    int seen = 0, torn = 0, running = 2;
    while (running > 0) {
        const RecordStore::Pair pair = reader.readPair();
        ++seen;
        torn += !whole(pair);
        for (pid_t& writer : writers) {
            int status = 0;
            // WNOHANG returns 0 while the game is still storing, so reading goes on without a
            // pause. A finished game is set to 0 in the array and is not waited for again.
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store failed";
                writer = 0;
                --running;
            }
        }
    }
    // Read once more after both games have ended, as the reads in the loop may all have come
    // before the final store.
    const RecordStore::Pair last = reader.readPair();
    std::cout << seen << " pairs read while the two games stored, " << torn << " torn\n";
    EXPECT_EQ(torn, 0);
    // Either game may finish last, so 299 and 1299 are both right: each leaves 299 after the
    // division by 1000.
    EXPECT_TRUE(whole(last) && last.level % 1000 == 100 + kStores - 1) << "the last store of one game: " << last.level;
    EXPECT_EQ(d.files.inFolder(), (std::vector<std::string>{"rec.txt", "reco.txt"}));
}

TEST(StoreOnDisk, UnderUmask000NothingTheStoreMakesIsWritableByOthers)
{
    const mode_t before = umask(0);
    ScratchTable files;
    const auto stored = files.recordStore().store(4, "Аня");
    // Put back before the first fatal assertion, so that no way out of the test leaves the process
    // with umask 0.
    umask(before);
    ASSERT_EQ(stored, std::nullopt);
    // With an empty umask these modes are exactly what the store asked for; nothing was masked off
    // to make them look stricter.
    EXPECT_EQ(modeOf(files.folder()), 0700u);
    for (const char* file : {"rec.txt", "reco.txt", "trempal.lock"})
        EXPECT_EQ(modeOf(files.folder() / file), 0644u) << file;
}

// The mode and group of the table's folder, and whether nobody, a member of nobody's group, can
// write in it.
struct SharedFolder {
    const char* what;
    mode_t mode;
    gid_t group;
    bool shared;  // others may write it
};

// Files that another user puts into a folder of the player's that others may write, to become the table or to
// lead a store out of the folder; and a file of the player's outside it that nothing may touch.
TEST(StoreOnDisk, AFolderOthersMayWriteIsReadWithoutTheirFilesAndNeverWritten)
{
    if (!kRoot)
        GTEST_SKIP() << "only root can plant files as nobody";
    constexpr gid_t kRootGroup = 0, kNobodysGroup = 65534;
    const SharedFolder cases[] = {
        {"world-writable and sticky, as /tmp", 01777, kRootGroup, true},
        {"world-writable", 0777, kRootGroup, true},
        {"group-writable for a group of another user's", 0770, kNobodysGroup, true},
        {"group-writable for the player's group alone", 0770, kRootGroup, false},
    };
    // The bytes of pair~commit are completed with the sentinel's path when the file is written, so
    // that it names a file outside the folder.
    const std::pair<const char*, const char*> planted[] = {
        {"rec.txt~new", "99\r\n"}, {"reco.txt~new", "Чужой\r\n"}, {"pair~commit", "0 "}, {"trempal.lock", ""}};
    for (const SharedFolder& c : cases) {
        SCOPED_TRACE(c.what);
        Disk d;
        const fs::path sentinel = d.files.folder().parent_path() / "precious.txt";
        std::ofstream(sentinel) << "precious\n";
        ASSERT_EQ(chown(d.files.folder().c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod(d.files.folder().c_str(), c.mode), 0);
        // Disk's first store made a lock file that nobody could not overwrite; with it gone, a
        // lock file of nobody's own can be planted.
        fs::remove(d.at("trempal.lock"));
        const pid_t planter = fork();
        if (planter == 0) {
            // The group has to change first: once the process is no longer root, setgid to another
            // group is refused.
            if (setgid(kNobodysGroup) != 0 || setuid(kNobody) != 0)
                _exit(2);
            for (const auto& [name, bytes] : planted) {
                std::ofstream file(d.at(name));
                file << bytes << (std::string(name) == "pair~commit" ? sentinel.string() : "");
                if (!file)
                    _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(planter, &status, 0), planter);
        ASSERT_TRUE(WIFEXITED(status));
        // Checks the set-up before the store. The planting must succeed exactly in the cases
        // marked as shared; in the last case it fails, nothing is planted, and the store below has
        // to go through.
        ASSERT_EQ(WEXITSTATUS(status) == 0, c.shared) << "nobody could plant files exactly where others may write";

        EXPECT_EQ(d.store.readPair(), (RecordStore::Pair{4, "Аня"})) << "another user's helpers never stand in";
        const auto failure = d.store.store(9, "Борис");
        if (c.shared) {
            EXPECT_EQ(failure, (StoreFailure{Kind::SharedFolder, d.files.folder().string()}));
            for (const auto& [name, bytes] : planted) {
                struct stat info {};
                EXPECT_EQ(lstat(d.at(name).c_str(), &info), 0) << name << " is still there";
                // A store that had replaced a planted file with its own would show here as a
                // change of owner, even if the name were still there.
                EXPECT_EQ(info.st_uid, kNobody) << name;
            }
            EXPECT_EQ(d.files.file("rec.txt"), "4\r\n");
            EXPECT_EQ(d.store.readPair(), (RecordStore::Pair{4, "Аня"}));
        } else {
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(d.store.readPair(), (RecordStore::Pair{9, "Борис"}));
        }
        std::ifstream in(sentinel);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious\n");
    }
}

// A FAT file system, as on a USB stick: no hard links, no owners, no modes of its own.
TEST(StoreOnDisk, OnAFatFileSystemEveryStoreGoesThroughAndAKilledOneLeavesAWholePair)
{
    if (!kRoot)
        GTEST_SKIP() << "only root can mount a FAT image";
    testing::ScratchFolder scratch;
    const fs::path image = scratch.path() / "fat.img", mountPoint = scratch.path() / "fat";
    fs::create_directory(mountPoint);
    // Creates the empty file first, as resize_file works on a file that exists; the next line
    // makes it 8,388,608 bytes long.
    std::ofstream(image).close();
    fs::resize_file(image, 8 << 20);
    if (std::system(("mkfs.vfat " + image.string() + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "mkfs.vfat (from dosfstools) failed or is missing";
    if (std::system(("mount -o loop -t vfat " + image.string() + " " + mountPoint.string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "mounting a FAT image is refused here";
    struct Unmount {
        fs::path at;
        // Detaches the mount even if something in it is still in use, and runs before the scratch
        // folder around it goes, as it is declared later.
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    testing::FaultyCalls calls;
    RecordStore store([&] { return (mountPoint / "trempal").string(); }, calls);
    for (int level = 2; level < 6; ++level) {
        // The name carries the level, "Аня2" to "Аня5", so that a half left over from the store
        // before would be noticed.
        ASSERT_EQ(store.store(static_cast<std::int16_t>(level), "Аня" + std::to_string(level)), std::nullopt) << level;
        EXPECT_EQ(store.readPair(), (RecordStore::Pair{static_cast<std::int16_t>(level), "Аня" + std::to_string(level)}));
    }
    calls.made.clear();
    // A trial run that lists the calls one store makes. Every entry is then a point at which a
    // later store is killed.
    ASSERT_EQ(store.store(9, "Борис"), std::nullopt);
    const std::vector<std::string> storeCalls = calls.made;
    for (std::size_t k = 0; k < storeCalls.size(); ++k) {
        SCOPED_TRACE("killed after call " + std::to_string(k) + ": " + storeCalls[k]);
        const pid_t child = fork();
        if (child == 0) {
            // Emptied in the child, so that its calls count from 0 again and k means the same
            // place as in the recorded list.
            calls.made.clear();
            calls.killAt = static_cast<int>(k);
            store.store(12, "Вера");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Demands death by a signal: a child that got through its store and reached _exit(0) was
        // not killed at the chosen call.
        ASSERT_TRUE(WIFSIGNALED(status));
        const RecordStore::Pair pair = store.readPair();
        // Which of the two pairs is there depends on how far the store had come, so both are
        // right. A mixture such as 12 with "Борис" is not.
        EXPECT_TRUE(pair == (RecordStore::Pair{9, "Борис"}) || pair == (RecordStore::Pair{12, "Вера"}))
            << pair.level << " " << pair.name;
        // Does two jobs: it shows that the remains of a killed store do not stop the next one, and
        // it restores the pair 9 and "Борис" for the next round.
        ASSERT_EQ(store.store(9, "Борис"), std::nullopt);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mountPoint / "trempal"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"rec.txt", "reco.txt", "trempal.lock"}));
    }
}

// The environment of the test process, put back as it was.
class Environment {
public:
    // Copies each value into a string, as the pointer from getenv need not stay valid once setenv
    // is called. An unset variable is kept as nullopt, apart from one set to an empty string. The
    // names themselves are kept as pointers and have to outlive the object.
    explicit Environment(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (const char* value = std::getenv(name))
                kept_.emplace_back(name, value);
            else
                kept_.emplace_back(name, std::nullopt);
    }
    ~Environment()
    {
        for (const auto& [name, value] : kept_)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // A null value removes the variable. Nothing is remembered here: the old value comes back only
    // if an Environment made earlier holds that name.
    static void set(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> kept_;
};

// One setting of the two variables and the data folder that must follow from it.
struct FolderCase {
    const char* data;  // XDG_DATA_HOME, or nullptr for unset
    const char* home;  // HOME, likewise
    std::string folder;
};

TEST(TableFolder, FollowsTheXdgRulesAndFindsTheHomeWithoutHome)
{
    // The home from the password database for the real user, which is what counts when HOME is
    // unset or empty.
    const std::string account = std::string(getpwuid(getuid())->pw_dir) + "/.local/share";
    // An absolute XDG_DATA_HOME is taken as it is. An empty, unset or relative one, "./data"
    // included, is passed over in favour of .local/share in the home folder.
    const FolderCase cases[] = {
        {"/data/here", "/home/u", "/data/here"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {nullptr, nullptr, account},
        {nullptr, "", account},
        {"./data", "", account},
    };
    // Made before the first change, so that both variables come back as they were when the test
    // ends.
    const Environment kept{"XDG_DATA_HOME", "HOME"};
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(std::string(c.data ? c.data : "(unset)") + ", HOME " + (c.home ? c.home : "(unset)"));
        Environment::set("XDG_DATA_HOME", c.data);
        Environment::set("HOME", c.home);
        // The answer has to follow the variables as they are at this call; one remembered from the
        // first round would fail the second.
        EXPECT_EQ(playerDataFolder(), c.folder);
    }
}

}  // namespace
}  // namespace trempal
