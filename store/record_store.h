// The winners' table on disk: two one-line files read in bounded steps without waiting, and written as one pair.
#pragma once

#include "store/file_calls.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace trempal {

// What a table reads as when a file is missing or holds no level: the table just after a reset.
inline constexpr std::int16_t kFreshLevel = 1;

// A first line longer than this is cut here: no file can make a read take more memory or time than this.
inline constexpr std::size_t kLongestLine = 1 << 20;

// The bytes of the files against the game's own UTF-8. As is, unless a system wants another code page.
class TextEncoding {
public:
    virtual ~TextEncoding() = default;
    virtual std::string encode(std::string_view text) const { return std::string(text); }
    virtual std::string decode(std::string_view bytes) const { return std::string(bytes); }
};

// Why a store changed nothing, as a value: the words a player reads are chosen by the windows that tell it.
struct StoreFailure {
    enum class Kind {
        // A file call failed, by its cause.
        NoAccess,            // EACCES, EPERM
        ReadOnlyDisk,        // EROFS
        DiskFull,            // ENOSPC, EDQUOT, EFBIG
        FolderInPlaceOfFile,  // a folder where a file should be (EISDIR)
        FileInPlaceOfFolder,  // a file where a folder should be (ENOTDIR)
        PathTooLong,         // ENAMETOOLONG
        InUseByAnotherGame,  // its lock held for longer than a store waits
        InUseByAnotherProgram,  // the lock file held open without sharing (EBUSY)
        CallFailed,          // any other cause
        // What the store found and will not write.
        ForeignFolder,  // the folder belongs to another user
        SharedFolder,   // other users may write the folder
        ForeignFile,    // a file of the pair belongs to another user
        Leftover,       // a helper file another user left
        NotAFile,       // neither a file nor a folder nor a link: a FIFO, a socket, a device
        ReadOnlyFile,   // its owner may not write it
        Link,           // a link, which the store never writes through
    };
    Kind kind;
    std::string path;          // the file or folder that stood in the way
    std::string leadsTo = {};  // where it leads, for a Link
    bool folderNotMade = false;  // the table's folder could not be made, for `kind`
    friend bool operator==(const StoreFailure&, const StoreFailure&) = default;
};

class RecordStore {
public:
    // `folder` is asked at every access, so the table follows a change of the player's environment; when it
    // holds neither file, the pair is read from `legacyFolder`, if one is given.
    explicit RecordStore(std::function<std::string()> folder, FileCalls& calls = systemFileCalls(),
                         const TextEncoding& encoding = plainText(), std::string legacyFolder = {});

    struct Pair {
        std::int16_t level;
        std::string name;
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    std::int16_t readLevel();
    // One whole pair: never one file of one store and one of another; while the pair changes at every look, a
    // fresh table, as when the files cannot be read.
    Pair readPair();

    // Replaces both files with one item and a line end each, or neither.
    std::optional<StoreFailure> store(std::int16_t level, std::string_view name);

    // A record found in the table when it was to be stored, at least as high as the one offered: nothing written.
    struct Outdone {
        Pair standing;
    };
    struct Stored {};
    // Stores `level` and `name` only if `level` still beats the table's level, read again as the store begins, or
    // the table is what a reset leaves (level 1 and no name), which holds no record to keep.
    std::variant<Stored, Outdone, StoreFailure> storeRecord(std::int16_t level, std::string_view name);

    std::string path(std::string_view file) const;

    static const TextEncoding& plainText();

private:
    struct Snapshot;
    Snapshot settledLook(Handle folder, bool withName);
    Snapshot look(Handle folder, bool withName);
    Snapshot readTable(const std::string& primary, bool withName);
    Pair pairOf(const Snapshot& snapshot) const;
    std::variant<Stored, Outdone, StoreFailure> write(std::int16_t level, std::string_view name, bool mustBeat);
    std::variant<Stored, Outdone, StoreFailure> commit(Handle folder, const std::string& folderPath,
                                                       std::int16_t level, std::string_view name);

    std::function<std::string()> folder_;
    FileCalls& calls_;
    const TextEncoding& encoding_;
    std::string legacyFolder_;
};

}  // namespace trempal
