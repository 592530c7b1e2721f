// How the table's pair is read and committed: a redo journal of fixed names, all inside the table's folder.
//
// A store, holding the folder's lock, flushes the folder, writes and flushes `rec.txt~new` and `reco.txt~new`
// (each created new and with no other name, so only files a store made can become the table), flushes the folder
// again, then creates the empty marker `pair~commit` and flushes the folder: from that moment the new pair is the
// table. Each flush puts the names made before it on the disk first, so a disk that keeps names out of order never
// keeps a marker beside one `~new` alone. It renames each `~new` over its file, flushes the folder, removes the
// marker and flushes again. A store that finds a marker first finishes those renames; one that stops before its
// marker is on the disk leaves the old pair, and takes away what it made. No file holds a path and nothing is
// linked, so a moved folder, a strange path or a file system without hard links changes nothing.
//
// A read takes no lock and writes nothing: while the marker is there a file's `~new` stands in for it, and it
// looks again until two looks agree, so a store running meanwhile cannot tear what it returns; a table that
// changes at every look reads as unreadable, never as one file of one store and one of another. The lock is
// tried without waiting, for half a second at most: nothing another game does can hold the window still for
// longer.
#include "store/record_store.h"

#include "store/record_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace trempal {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLockPatience = std::chrono::milliseconds(500);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// A store takes far longer than a look, so two looks in a row disagree only when a store ends between them;
// this many looks see the pair settle but while stores follow each other without a pause.
constexpr int kLooks = 16;

constexpr FileName kPair[] = {FileName::Level, FileName::Name};
constexpr FileName newOf(FileName file) { return file == FileName::Level ? FileName::LevelNew : FileName::NameNew; }

std::string join(const std::string& folder, std::string_view file) { return folder + kPathSeparator + std::string(file); }

using Kind = StoreFailure::Kind;

Kind kindOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return Kind::NoAccess;
    case EROFS: return Kind::ReadOnlyDisk;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return Kind::DiskFull;
    case EISDIR: return Kind::FolderInPlaceOfFile;
    case ENOTDIR: return Kind::FileInPlaceOfFolder;
    case ENAMETOOLONG: return Kind::PathTooLong;
    case EWOULDBLOCK: return Kind::InUseByAnotherGame;
    case EBUSY: return Kind::InUseByAnotherProgram;
    default: return Kind::CallFailed;
    }
}

// The end of the last whole UTF-8 character within the first `size` bytes of `text`.
std::size_t characterBoundary(std::string_view text, std::size_t size)
{
    size = std::min(size, text.size());
    std::size_t start = size;
    while (start > 0 && size - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return size;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return start - 1 + length <= size ? size : start - 1;
}

// The folder of one access, open for as long as the access lasts.
class OpenFolder {
public:
    OpenFolder(FileCalls& calls, const std::string& path, bool make)
        : calls_(calls), error_(calls.openFolder(path, make, handle_))
    {
    }
    ~OpenFolder()
    {
        if (error_ == 0)
            calls_.closeFolder(handle_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int error() const { return error_; }
    Handle handle() const { return handle_; }

private:
    FileCalls& calls_;
    Handle handle_ = -1;
    int error_;
};

// The table's lock for one store, tried again for half a second while another game or program holds it.
class Lock {
public:
    Lock(FileCalls& calls, Handle folder) : calls_(calls)
    {
        const Clock::time_point giveUp = Clock::now() + kLockPatience;
        while ((error_ = calls.lock(folder, handle_)) == EWOULDBLOCK || error_ == EBUSY) {
            const Clock::time_point now = Clock::now();
            if (now >= giveUp)
                break;
            std::this_thread::sleep_for(std::min<Clock::duration>(kLockRetry, giveUp - now));
        }
        // A file system without locks (NFS without its lock service) still takes a store, unguarded.
        if (error_ == ENOLCK || error_ == EOPNOTSUPP || error_ == ENOSYS)
            error_ = -1;
    }
    ~Lock()
    {
        if (error_ == 0)
            calls_.unlock(handle_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    int error() const { return error_ < 0 ? 0 : error_; }

private:
    FileCalls& calls_;
    Handle handle_ = -1;
    int error_;
};

// The first line of an open file, and never more than the longest line.
std::optional<std::string> firstLine(FileCalls& calls, Handle file)
{
    std::string bytes;
    std::size_t got = 0;
    int error = 0;
    do {
        const std::size_t before = bytes.size();
        bytes.resize(std::min(kLongestLine, before + 4096));
        error = calls.read(file, bytes.data() + before, bytes.size() - before, got);
        bytes.resize(before + got);
        if (bytes.find_first_of("\r\n", before) != std::string::npos)
            break;
    } while (error == 0 && got > 0 && bytes.size() < kLongestLine);
    if (error != 0)
        return std::nullopt;
    return bytes;
}

// What one look found at one name: whether anything is there, and the first line when it is a file to read.
struct Item {
    bool there = false;
    std::optional<std::string> bytes;
    friend bool operator==(const Item&, const Item&) = default;
};

// A `~new` file is the store's only as a regular file of the player's with no other name: one linked to a file
// elsewhere was never made by a store. (A file system that counts no names says 0.)
bool storesHelper(const FileStatus& status)
{
    return status.kind == FileKind::Regular && status.ours && status.links <= 1;
}

// `helper`: a `~new` file, which counts only as one the store made. A file of the pair is read
// through a link only to a regular file of the player's. `wanted`: whether to read it, or only to see it is there.
Item readFile(FileCalls& calls, Handle folder, FileName file, bool helper, bool wanted)
{
    FileStatus status;
    if (calls.status(folder, file, status) != 0)
        return {true, std::nullopt};
    if (status.kind == FileKind::Missing || (helper && !storesHelper(status)))
        return {};
    const bool link = status.kind == FileKind::Link;
    if (!wanted || (link ? status.leadsTo != FileKind::Regular || !status.leadsToOurs : status.kind != FileKind::Regular))
        return {true, std::nullopt};
    Handle handle = -1;
    if (const int error = calls.openToRead(folder, file, handle); error != 0)
        return {error != ENOENT, std::nullopt};  // gone since its status: a store moved it on meanwhile
    FileStatus opened;
    std::optional<std::string> bytes;
    // What was opened, which may have been put in place since its status.
    if (calls.statusOf(handle, opened) == 0 &&
        (helper ? storesHelper(opened) : opened.kind == FileKind::Regular && (opened.ours || !link)))
        bytes = firstLine(calls, handle);
    calls.close(handle);
    return {true, std::move(bytes)};
}

}  // namespace

struct RecordStore::Snapshot {
    Item level, name;
    bool there() const { return level.there || name.there; }
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

const TextEncoding& RecordStore::plainText()
{
    static const TextEncoding asIs;
    return asIs;
}

RecordStore::RecordStore(std::function<std::string()> folder, FileCalls& calls, const TextEncoding& encoding,
                         std::string legacyFolder)
    : folder_(std::move(folder)), calls_(calls), encoding_(encoding), legacyFolder_(std::move(legacyFolder))
{
}

std::string RecordStore::path(std::string_view file) const { return join(folder_(), file); }

RecordStore::Snapshot RecordStore::look(Handle folder, bool withName)
{
    FileStatus marker;
    const bool committed =
        calls_.status(folder, FileName::Marker, marker) == 0 && marker.kind == FileKind::Regular && marker.ours;
    auto item = [&](FileName file, bool wanted) {
        if (committed)
            if (Item fresh = readFile(calls_, folder, newOf(file), true, wanted); fresh.there)
                return fresh;
        return readFile(calls_, folder, file, false, wanted);
    };
    Snapshot snapshot;
    snapshot.level = item(FileName::Level, true);
    snapshot.name = item(FileName::Name, withName);
    return snapshot;
}

RecordStore::Snapshot RecordStore::settledLook(Handle folder, bool withName)
{
    Snapshot last = look(folder, withName);
    for (int i = 1; i < kLooks; ++i) {
        Snapshot next = look(folder, withName);
        if (next == last)
            return last;
        last = std::move(next);
    }
    // No two looks agreed: any one of them may hold one file of one pair and one of another. The table is there but
    // unreadable, as a table whose files cannot be read.
    return {{true, std::nullopt}, {true, std::nullopt}};
}

// One folder's pair: this access's folder when it holds either file, else the legacy one's.
RecordStore::Snapshot RecordStore::readTable(const std::string& primary, bool withName)
{
    Snapshot snapshot;
    if (const OpenFolder folder(calls_, primary, false); folder.error() == 0)
        snapshot = settledLook(folder.handle(), withName);
    if (!snapshot.there() && !legacyFolder_.empty())
        if (const OpenFolder legacy(calls_, legacyFolder_, false); legacy.error() == 0)
            snapshot = settledLook(legacy.handle(), withName);
    return snapshot;
}

RecordStore::Pair RecordStore::pairOf(const Snapshot& snapshot) const
{
    auto text = [&](const std::string& bytes) {
        std::string decoded = encoding_.decode(bytes);
        // A first line cut at the longest line ends on a whole character.
        if (decoded.find_first_of("\r\n") == std::string::npos &&
            (decoded.size() > kLongestLine || bytes.size() == kLongestLine))
            decoded.resize(characterBoundary(decoded, kLongestLine));
        return decoded;
    };
    const auto& level = snapshot.level.bytes;
    const auto& name = snapshot.name.bytes;
    return {level ? parseNumberItem(text(*level)).value_or(kFreshLevel) : kFreshLevel,
            name ? parseTextItem(text(*name)) : std::string{}};
}

std::int16_t RecordStore::readLevel() { return pairOf(readTable(folder_(), false)).level; }

RecordStore::Pair RecordStore::readPair() { return pairOf(readTable(folder_(), true)); }

std::optional<StoreFailure> RecordStore::store(std::int16_t level, std::string_view name)
{
    auto outcome = write(level, name, false);
    if (auto* failure = std::get_if<StoreFailure>(&outcome))
        return std::move(*failure);
    return std::nullopt;
}

std::variant<RecordStore::Stored, RecordStore::Outdone, StoreFailure> RecordStore::storeRecord(std::int16_t level,
                                                                                              std::string_view name)
{
    return write(level, name, true);
}

std::variant<RecordStore::Stored, RecordStore::Outdone, StoreFailure>
RecordStore::write(std::int16_t level, std::string_view name, bool mustBeat)
{
    const std::string folderPath = folder_();
    auto refuse = [&](FileName file, Kind kind, std::string leadsTo = {}) {
        return StoreFailure{kind, join(folderPath, nameOf(file)), std::move(leadsTo)};
    };
    const OpenFolder open(calls_, folderPath, true);
    if (open.error() != 0)
        return StoreFailure{kindOf(open.error()), folderPath, {}, true};
    const Handle folder = open.handle();
    FolderStatus folderStatus;
    if (const int error = calls_.folderStatus(folder, folderStatus); error != 0)
        return StoreFailure{kindOf(error), folderPath};
    if (!folderStatus.ours)
        return StoreFailure{Kind::ForeignFolder, folderPath};
    if (folderStatus.othersMayWrite)
        return StoreFailure{Kind::SharedFolder, folderPath};

    // Why a file may not be replaced or written, if it may not: the pair's files and the lock.
    auto refusedAt = [&](FileName file, Kind foreign) -> std::optional<StoreFailure> {
        FileStatus status;
        if (const int error = calls_.status(folder, file, status); error != 0)
            return refuse(file, kindOf(error));
        switch (status.kind) {
        case FileKind::Missing: return std::nullopt;
        case FileKind::Link: return refuse(file, Kind::Link, status.target);
        case FileKind::Folder: return refuse(file, Kind::FolderInPlaceOfFile);
        case FileKind::Other: return refuse(file, Kind::NotAFile);
        case FileKind::Regular: break;
        }
        if (!status.ours)
            return refuse(file, foreign);
        if (status.readOnly)
            return refuse(file, Kind::ReadOnlyFile);
        return std::nullopt;
    };
    // A helper of the player's from a store that did not finish goes; one of anyone else's stops the store.
    auto tidied = [&](FileName helper) -> std::optional<StoreFailure> {
        FileStatus status;
        if (const int error = calls_.status(folder, helper, status); error != 0)
            return refuse(helper, kindOf(error));
        if (status.kind == FileKind::Missing)
            return std::nullopt;
        if (!status.ours)
            return refuse(helper, Kind::Leftover);
        if (const int error = calls_.remove(folder, helper); error != 0)
            return refuse(helper, kindOf(error));
        return std::nullopt;
    };
    // A marker of the player's that is a file: a store committed and stopped; its renames are finished now.
    auto finished = [&]() -> std::optional<StoreFailure> {
        FileStatus marker;
        if (const int error = calls_.status(folder, FileName::Marker, marker); error != 0)
            return refuse(FileName::Marker, kindOf(error));
        if (marker.kind == FileKind::Missing)
            return std::nullopt;
        if (!marker.ours)
            return refuse(FileName::Marker, Kind::Leftover);
        FileStatus fresh[2];
        for (int i = 0; i < 2; ++i) {
            if (const int error = calls_.status(folder, newOf(kPair[i]), fresh[i]); error != 0)
                return refuse(newOf(kPair[i]), kindOf(error));
            if (fresh[i].kind != FileKind::Missing && !fresh[i].ours)
                return refuse(newOf(kPair[i]), Kind::Leftover);
        }
        for (int i = 0; i < 2; ++i) {
            if (marker.kind != FileKind::Regular || !storesHelper(fresh[i]))
                continue;  // it stood in for nothing, and goes with the other leftovers
            if (auto refused = refusedAt(kPair[i], Kind::ForeignFile))
                return refused;
            if (const int error = calls_.rename(folder, newOf(kPair[i]), kPair[i]); error != 0)
                return refuse(kPair[i], kindOf(error));
        }
        if (const int error = calls_.flushFolder(folder); error != 0)
            return refuse(FileName::Marker, kindOf(error));
        if (const int error = calls_.remove(folder, FileName::Marker); error != 0)
            return refuse(FileName::Marker, kindOf(error));
        if (const int error = calls_.flushFolder(folder); error != 0)
            return refuse(FileName::Marker, kindOf(error));
        return std::nullopt;
    };

    if (auto refused = refusedAt(FileName::Lock, Kind::Leftover))
        return *refused;
    const Lock lock(calls_, folder);
    if (lock.error() != 0)
        return refuse(FileName::Lock, kindOf(lock.error()));
    // In this order: a committed store's helpers are its pair until it is finished, and no longer leftovers.
    std::optional<StoreFailure> refused = finished();
    for (FileName helper : {FileName::LevelNew, FileName::NameNew})
        if (!refused)
            refused = tidied(helper);
    for (FileName file : kPair)
        if (!refused)
            refused = refusedAt(file, Kind::ForeignFile);
    if (refused)
        return *refused;
    if (mustBeat) {
        Snapshot now = settledLook(folder, true);
        if (!now.there() && !legacyFolder_.empty())
            now = readTable(legacyFolder_, true);
        // A reset's table holds no record: an OK replaces it whatever its level.
        if (const Pair standing = pairOf(now); standing.level >= level && standing != Pair{kFreshLevel, {}})
            return Outdone{standing};
    }
    return commit(folder, folderPath, level, name);
}

std::variant<RecordStore::Stored, RecordStore::Outdone, StoreFailure>
RecordStore::commit(Handle folder, const std::string& folderPath, std::int16_t level, std::string_view name)
{
    const std::string contents[] = {encoding_.encode(std::to_string(level) + "\r\n"),
                                    encoding_.encode(std::string(name) + "\r\n")};
    std::vector<FileName> made;  // taken away again when the store stops before its commit
    auto undo = [&](FileName at, int error) {
        for (FileName file : made)
            calls_.remove(folder, file);
        return StoreFailure{kindOf(error), join(folderPath, nameOf(at))};
    };
    auto writeWhole = [&](FileName file, std::string_view bytes) {
        Handle handle = -1;
        int error = calls_.create(folder, file, handle);
        if (error != 0)
            return error;
        made.push_back(file);
        error = calls_.write(handle, bytes);
        if (error == 0)
            error = calls_.flush(handle);
        const int closed = calls_.close(handle);
        return error != 0 ? error : closed;
    };

    // A disk may keep any of the names not yet flushed, in any order. The first flush keeps a marker that an earlier
    // store removed, stopped before its own flush, from standing beside one of this store's helpers; the second
    // puts both helpers on the disk before the marker.
    if (const int error = calls_.flushFolder(folder); error != 0)
        return undo(FileName::Level, error);
    for (int i = 0; i < 2; ++i)
        if (const int error = writeWhole(newOf(kPair[i]), contents[i]); error != 0)
            return undo(kPair[i], error);
    if (const int error = calls_.flushFolder(folder); error != 0)
        return undo(FileName::Level, error);
    // The commit: the marker's name on the disk. One that is there but not known to be on the disk is taken back
    // with the rest, when it can be; when it cannot, it stands, and so does the new pair.
    int error = writeWhole(FileName::Marker, {});
    if (error == 0)
        error = calls_.flushFolder(folder);
    if (error != 0) {
        const bool marked = made.back() == FileName::Marker;
        if (!marked || calls_.remove(folder, FileName::Marker) == 0) {
            if (marked)
                made.pop_back();
            return undo(FileName::Level, error);
        }
    }
    // The new pair is the table now: what does not happen here, the next store finishes.
    for (FileName file : kPair)
        if (calls_.rename(folder, newOf(file), file) != 0)
            return Stored{};
    if (calls_.flushFolder(folder) == 0 && calls_.remove(folder, FileName::Marker) == 0)
        calls_.flushFolder(folder);
    return Stored{};
}

}  // namespace trempal
