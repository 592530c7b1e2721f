// The record store's file calls on Linux and other POSIX systems, each inside the folder opened for the access.
#include "store/file_calls.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trempal {
namespace {

int error(int result) { return result < 0 ? errno : 0; }
int fd(Handle handle) { return static_cast<int>(handle); }
const char* name(FileName file) { return nameOf(file).data(); }  // each of them ends in a NUL: they are literals

FileKind kind(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    return S_ISLNK(mode) ? FileKind::Link : FileKind::Other;
}

// Whether anyone but the player belongs to the group: listed in it, or with it as their own group.
bool othersInGroup(gid_t gid)
{
    const uid_t me = geteuid();
    const passwd* self = getpwuid(me);
    const std::string myName = self && self->pw_name ? self->pw_name : "";
    if (const group* g = getgrgid(gid))
        for (char** member = g->gr_mem; member && *member; ++member)
            if (myName != *member)
                return true;
    bool others = false;
    setpwent();
    while (const passwd* user = getpwent())
        if (user->pw_gid == gid && user->pw_uid != me) {
            others = true;
            break;
        }
    endpwent();
    return others;
}

class PosixCalls final : public FileCalls {
public:
    int openFolder(const std::string& path, bool make, Handle& out) override
    {
        for (std::size_t slash = path.find('/', 1); make; slash = path.find('/', slash + 1)) {
            if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
                return errno;
            if (slash == std::string::npos)
                break;
        }
        const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        out = folder;
        return error(folder);
    }
    int closeFolder(Handle folder) override { return error(::close(fd(folder))); }
    int folderStatus(Handle folder, FolderStatus& out) override
    {
        struct stat info {};
        if (fstat(fd(folder), &info) != 0)
            return errno;
        out.ours = info.st_uid == geteuid();
        out.othersMayWrite = (info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && othersInGroup(info.st_gid));
        return 0;
    }
    int status(Handle folder, FileName file, FileStatus& out) override
    {
        out = {};
        struct stat info {};
        if (fstatat(fd(folder), name(file), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : errno;
        out.kind = kind(info.st_mode);
        out.ours = info.st_uid == geteuid();
        out.readOnly = !(info.st_mode & S_IWUSR);
        out.links = static_cast<unsigned>(info.st_nlink);
        if (out.kind != FileKind::Link)
            return 0;
        char target[4096];
        const ssize_t length = readlinkat(fd(folder), name(file), target, sizeof target);
        out.target.assign(target, length > 0 ? static_cast<std::size_t>(length) : 0);
        if (fstatat(fd(folder), name(file), &info, 0) == 0) {
            out.leadsTo = kind(info.st_mode);
            out.leadsToOurs = info.st_uid == geteuid();
        }
        return 0;
    }
    int lock(Handle folder, Handle& out) override
    {
        // Opened for writing, as NFS wants for an exclusive lock; never through a link, and made when missing.
        constexpr int kOpen = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int file = openat(fd(folder), name(FileName::Lock), kOpen);
        if (file < 0 && errno == ENOENT)
            file = openat(fd(folder), name(FileName::Lock), kOpen | O_CREAT | O_EXCL, 0644);
        if (file < 0)
            return errno;
        int result;
        while ((result = flock(file, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            const int why = errno;
            ::close(file);
            return why;
        }
        out = file;
        return 0;
    }
    int unlock(Handle lock) override { return error(::close(fd(lock))); }
    int openToRead(Handle folder, FileName file, Handle& out) override
    {
        // Without O_NONBLOCK a FIFO would wait for a writer that never comes.
        const int opened = openat(fd(folder), name(file), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        out = opened;
        return error(opened);
    }
    int statusOf(Handle file, FileStatus& out) override
    {
        out = {};
        struct stat info {};
        if (fstat(fd(file), &info) != 0)
            return errno;
        out.kind = kind(info.st_mode);
        out.ours = info.st_uid == geteuid();
        out.readOnly = !(info.st_mode & S_IWUSR);
        out.links = static_cast<unsigned>(info.st_nlink);
        return 0;
    }
    int read(Handle file, char* buffer, std::size_t size, std::size_t& got) override
    {
        ssize_t n;
        while ((n = ::read(fd(file), buffer, size)) < 0 && errno == EINTR) {
        }
        got = n > 0 ? static_cast<std::size_t>(n) : 0;
        return error(static_cast<int>(n));
    }
    int create(Handle folder, FileName file, Handle& out) override
    {
        // 0644 whatever the umask lets through beyond it: nobody but the player may write what becomes the table.
        const int made = openat(fd(folder), name(file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                0644);
        out = made;
        return error(made);
    }
    int write(Handle file, std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd(file), bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : EIO;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return 0;
    }
    int flush(Handle file) override { return error(fsync(fd(file))); }
    int close(Handle file) override { return error(::close(fd(file))); }
    int rename(Handle folder, FileName from, FileName to) override
    {
        return error(renameat(fd(folder), name(from), fd(folder), name(to)));
    }
    int remove(Handle folder, FileName file) override { return error(unlinkat(fd(folder), name(file), 0)); }
    int flushFolder(Handle folder) override
    {
        // A file system that cannot flush a folder's names (EINVAL) keeps them as it keeps everything else.
        const int result = error(fsync(fd(folder)));
        return result == EINVAL ? 0 : result;
    }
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
