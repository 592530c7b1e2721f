// The file system calls the record store makes, behind one interface so that a test can fail any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trempal {

// Each call returns 0 or an errno value (EACCES, ENOSPC, …); the Windows calls' errors are told in the same
// values, so the store and its reasons are one for both systems.
using Handle = std::intptr_t;

// Every name the store ever hands the system, all of them inside the table's folder: a call takes one of these
// and the folder opened for this access, never a path, so no file's content, no planted file and no move of the
// folder can lead it anywhere else.
enum class FileName { Level, Name, LevelNew, NameNew, Marker, Lock };

inline constexpr std::string_view kLevelFile = "rec.txt";
inline constexpr std::string_view kNameFile = "reco.txt";

constexpr std::string_view nameOf(FileName name)
{
    switch (name) {
    case FileName::Level: return kLevelFile;
    case FileName::Name: return kNameFile;
    case FileName::LevelNew: return "rec.txt~new";
    case FileName::NameNew: return "reco.txt~new";
    case FileName::Marker: return "pair~commit";
    case FileName::Lock: return "trempal.lock";
    }
    return {};
}

enum class FileKind { Missing, Regular, Folder, Link, Other };

struct FileStatus {
    FileKind kind = FileKind::Missing;  // of the name itself: a link is a Link, whatever it leads to
    bool ours = true;                   // it belongs to the player running the game
    bool readOnly = false;              // its owner may not write it (on Windows: the read-only attribute)
    unsigned links = 1;                 // its names, in this folder and elsewhere: more than one for a hard link
    // A link's end: what it leads to, whether that is the player's, and the link's own text.
    FileKind leadsTo = FileKind::Missing;
    bool leadsToOurs = true;
    std::string target;
};

struct FolderStatus {
    bool ours = true;             // the player owns it
    bool othersMayWrite = false;  // its world write bit, or the group write bit of a group with other members
};

class FileCalls {
public:
    virtual ~FileCalls() = default;
    // `make`: with the folders above it, those it makes for the player alone. 0 when it is there.
    virtual int openFolder(const std::string& path, bool make, Handle& out) = 0;
    virtual int closeFolder(Handle folder) = 0;
    virtual int folderStatus(Handle folder, FolderStatus& out) = 0;
    virtual int status(Handle folder, FileName name, FileStatus& out) = 0;  // a missing file is Missing, not an error
    // Tries once and never waits: EWOULDBLOCK while another holds it; EBUSY when another program holds the lock
    // file itself; ENOLCK, EOPNOTSUPP or ENOSYS where the file system has no locks.
    virtual int lock(Handle folder, Handle& out) = 0;
    virtual int unlock(Handle lock) = 0;
    virtual int openToRead(Handle folder, FileName name, Handle& out) = 0;  // never blocks, whatever the file is
    virtual int statusOf(Handle file, FileStatus& out) = 0;                 // of the file opened
    virtual int read(Handle file, char* buffer, std::size_t size, std::size_t& got) = 0;
    virtual int create(Handle folder, FileName name, Handle& out) = 0;  // a new file only: EEXIST when anything is there
    virtual int write(Handle file, std::string_view bytes) = 0;
    virtual int flush(Handle file) = 0;  // to the disk
    virtual int close(Handle file) = 0;
    virtual int rename(Handle folder, FileName from, FileName to) = 0;  // replaces `to`, itself and not what it leads to
    virtual int remove(Handle folder, FileName name) = 0;               // a link itself, not what it leads to
    virtual int flushFolder(Handle folder) = 0;                          // its names, to the disk
};

// The running system's calls.
FileCalls& systemFileCalls();

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
// The player's data folder by the XDG rules: $XDG_DATA_HOME when it is absolute, else ~/.local/share, the home
// folder from the password database when $HOME is unset or empty.
std::string playerDataFolder();
#endif

}  // namespace trempal
