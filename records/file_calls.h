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

enum class FileKind { Missing, Regular, Folder, Other };

struct FileStatus {
    FileKind kind = FileKind::Missing;  // of the link's target when `link`
    bool link = false;
    bool ours = true;  // the file, and the link when it is one, belong to the player running the game
};

class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int status(const std::string& path, FileStatus& out) = 0;  // a missing file is kind Missing, not an error
    virtual int makeFolder(const std::string& path) = 0;               // with the folders above it; 0 when it exists
    virtual int lock(const std::string& folder, Handle& out) = 0;      // waits for other holders of the table
    virtual int unlock(Handle handle) = 0;
    virtual int openToRead(const std::string& path, Handle& out) = 0;  // never blocks, whatever the file is
    virtual int kindOf(Handle handle, FileKind& out) = 0;
    virtual int read(Handle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
    virtual int create(const std::string& path, Handle& out) = 0;  // empties a file, never writes through a link
    virtual int write(Handle handle, std::string_view bytes) = 0;
    virtual int flush(Handle handle) = 0;  // to the disk
    virtual int close(Handle handle) = 0;
    virtual int resolve(const std::string& link, std::string& target) = 0;
    virtual int hardLink(const std::string& existing, const std::string& name) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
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
