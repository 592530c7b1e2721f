// The record store's file calls on Linux and other POSIX systems.
#include "records/file_calls.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trempal {
namespace {

// Carries out the file operations of the record store with POSIX calls and reports each result as
// 0 or an errno value. A handle is a plain file descriptor, and the calls object keeps nothing
// between calls, so whoever opens or locks must give the handle back through close or unlock. The
// store looks at a path with status, then works on descriptors. Apart from that, playerDataFolder
// derives a folder from the environment or, failing that, the password database.
int error(int result) { return result < 0 ? errno : 0; }

FileKind kind(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    return S_ISDIR(mode) ? FileKind::Folder : FileKind::Other;
}

class PosixCalls final : public FileCalls {
public:
    int status(const std::string& path, FileStatus& out) override
    {
        struct stat info {};
        out = {};
        // lstat describes the link itself, so its owner and the link flag are taken before stat
        // follows it. ENOENT leaves the default kind, Missing.
        if (lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        out.ours = info.st_uid == geteuid();
        out.link = S_ISLNK(info.st_mode);
        if (out.link) {
            if (stat(path.c_str(), &info) != 0)
                return errno == ENOENT ? 0 : errno;  // a dangling link: nothing there to read or replace
            out.ours = out.ours && info.st_uid == geteuid();
        }
        out.kind = kind(info.st_mode);
        return 0;
    }
    int makeFolder(const std::string& path) override
    {
        // The search starts at 1 to pass over the root slash: "/a/b" makes "/a", then finds no
        // further slash, takes the whole path and ends.
        for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
            const std::string part = path.substr(0, slash);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return errno;
            if (slash == std::string::npos)
                return 0;
        }
    }
    int lock(const std::string& folder, Handle& out) override
    {
        // The folder itself carries the lock: nothing is added to it.
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int result;
        // flock sleeps until the other holder lets go; a signal can end that sleep with EINTR, so
        // the wait starts again.
        while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            // Kept first, because close may overwrite errno.
            const int why = errno;
            ::close(fd);
            return why;
        }
        out = fd;
        return 0;
    }
    // The lock belongs to the open folder, so closing its only descriptor releases it.
    int unlock(Handle handle) override { return error(::close(static_cast<int>(handle))); }
    int openToRead(const std::string& path, Handle& out) override
    {
        // Without O_NONBLOCK a FIFO would wait for a writer that never comes.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        out = fd;
        return error(fd);
    }
    int kindOf(Handle handle, FileKind& out) override
    {
        struct stat info {};
        if (fstat(static_cast<int>(handle), &info) != 0)
            return errno;
        out = kind(info.st_mode);
        return 0;
    }
    int read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override
    {
        ssize_t n;
        while ((n = ::read(static_cast<int>(handle), buffer, size)) < 0 && errno == EINTR) {
        }
        // At the end of the file n is 0: got becomes 0 with no error, which ends the store's read
        // loop.
        got = n > 0 ? static_cast<std::size_t>(n) : 0;
        return error(static_cast<int>(n));
    }
    int create(const std::string& path, Handle& out) override
    {
        // O_NOFOLLOW makes the open fail when the last part of the path is a link.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        out = fd;
        return error(fd);
    }
    int write(Handle handle, std::string_view bytes) override
    {
        // One write may take only part: if 6 of 10 bytes go out, the next round sends the
        // remaining 4.
        while (!bytes.empty()) {
            const ssize_t n = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            // A count of 0 sets no errno, so it is told as EIO instead of looping forever.
            if (n <= 0)
                return n < 0 ? errno : EIO;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return 0;
    }
    int flush(Handle handle) override { return error(fsync(static_cast<int>(handle))); }
    int close(Handle handle) override { return error(::close(static_cast<int>(handle))); }
    int resolve(const std::string& link, std::string& target) override
    {
        // Given a null buffer, realpath allocates the result, which must be freed here.
        char* resolved = realpath(link.c_str(), nullptr);
        if (!resolved)
            return errno;
        target = resolved;
        std::free(resolved);
        return 0;
    }
    int hardLink(const std::string& existing, const std::string& name) override
    {
        return error(link(existing.c_str(), name.c_str()));
    }
    int rename(const std::string& from, const std::string& to) override
    {
        return error(::rename(from.c_str(), to.c_str()));
    }
    int remove(const std::string& path) override { return error(unlink(path.c_str())); }
};

}  // namespace

FileCalls& systemFileCalls()
{
    static PosixCalls calls;
    return calls;
}

std::string playerDataFolder()
{
    // A relative XDG_DATA_HOME is to be ignored, and a home folder of "" would put the table at the root.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    std::string folder = home && home[0] ? home : "";
    if (folder.empty())
        if (const passwd* user = getpwuid(getuid()))
            folder = user->pw_dir ? user->pw_dir : "";
    return folder + "/.local/share";
}

}  // namespace trempal
