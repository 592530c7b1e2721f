// The record store's file calls on Windows, their errors told as the errno values the store reasons with.
#include "records/file_calls.h"

#include <windows.h>

#include <cerrno>
#include <shlobj.h>

namespace trempal {
namespace {

// Does the record store's file operations through the Win32 API, so that the store needs no
// Windows cases of its own. Paths arrive as UTF-8 and are widened for each call; a handle is the
// HANDLE cast to an integer. Failures pass through one translation into errno values, which the
// store compares and turns into messages. As with any opened file, a lock's handle stays with the
// caller until unlock, which also closes it.
std::wstring wide(const std::string& utf8)
{
    // The first call only measures. The length is passed explicitly, so n counts no terminator,
    // and an empty path gives 0 and an empty result.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// ENOENT matters most: status and the store's reading take it to mean a missing file. A code not
// listed becomes EIO, which the player sees as the general write error.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_DIRECTORY: return EISDIR;
    default: return EIO;
    }
}

// Must follow the failed call directly, since another API call may replace the thread's last
// error.
int lastError() { return errnoOf(GetLastError()); }
int result(BOOL ok) { return ok ? 0 : lastError(); }
HANDLE handleOf(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

class Win32Calls final : public FileCalls {
public:
    int status(const std::string& path, FileStatus& out) override
    {
        // Only kind is filled in below; link stays false and ours stays true, so commit does not
        // go on to resolve a link here.
        out = {};
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const int error = lastError();
            return error == ENOENT ? 0 : error;
        }
        out.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
        return 0;
    }
    int makeFolder(const std::string& path) override
    {
        // This call returns its error code itself, so the code is translated directly and not
        // through lastError.
        const int made = SHCreateDirectoryExW(nullptr, wide(path).c_str(), nullptr);
        return made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS ? 0 : errnoOf(static_cast<DWORD>(made));
    }
    int lock(const std::string& folder, Handle& out) override
    {
        // Windows locks only files: the table's folder holds one for the purpose.
        HANDLE file = CreateFileW(wide(folder + "\\trempal.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return lastError();
        OVERLAPPED whole{};
        // Without the fail-immediately flag this waits for the other holder. The zeroed OVERLAPPED
        // starts the range at offset 0.
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            const int error = lastError();
            CloseHandle(file);
            return error;
        }
        out = reinterpret_cast<Handle>(file);
        return 0;
    }
    int unlock(Handle handle) override
    {
        OVERLAPPED whole{};
        // The range must be the very one that lock took.
        UnlockFileEx(handleOf(handle), 0, MAXDWORD, MAXDWORD, &whole);
        return result(CloseHandle(handleOf(handle)));
    }
    int openToRead(const std::string& path, Handle& out) override
    {
        // All three sharing flags let others read, write, rename or delete the file while it is
        // open here. A folder cannot be opened this way and fails as access denied.
        HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        out = reinterpret_cast<Handle>(file);
        return file == INVALID_HANDLE_VALUE ? lastError() : 0;
    }
    int kindOf(Handle handle, FileKind& out) override
    {
        BY_HANDLE_FILE_INFORMATION info{};
        // Pipes and consoles are answered as Other before the query below, which is meant for
        // files on disk.
        if (GetFileType(handleOf(handle)) != FILE_TYPE_DISK) {
            out = FileKind::Other;
            return 0;
        }
        if (!GetFileInformationByHandle(handleOf(handle), &info))
            return lastError();
        out = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
        return 0;
    }
    int read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override
    {
        DWORD n = 0;
        const BOOL ok = ReadFile(handleOf(handle), buffer, static_cast<DWORD>(size), &n, nullptr);
        // At the end of the file ReadFile succeeds with n at 0, which the store's loop takes as
        // the end.
        got = n;
        return result(ok);
    }
    int create(const std::string& path, Handle& out) override
    {
        // Sharing mode 0 keeps every other open out until the handle is closed; CREATE_ALWAYS
        // empties a file that exists.
        HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        out = reinterpret_cast<Handle>(file);
        return file == INVALID_HANDLE_VALUE ? lastError() : 0;
    }
    int write(Handle handle, std::string_view bytes) override
    {
        DWORD written = 0;
        if (!WriteFile(handleOf(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return lastError();
        return written == bytes.size() ? 0 : ENOSPC;
    }
    int flush(Handle handle) override { return result(FlushFileBuffers(handleOf(handle))); }
    int close(Handle handle) override { return result(CloseHandle(handleOf(handle))); }
    int resolve(const std::string& link, std::string& target) override
    {
        target = link;  // the table's files are never links here
        return 0;
    }
    int hardLink(const std::string& existing, const std::string& name) override
    {
        // CreateHardLinkW takes the new name first, the reverse of this method's order.
        return result(CreateHardLinkW(wide(name).c_str(), wide(existing).c_str(), nullptr));
    }
    int rename(const std::string& from, const std::string& to) override
    {
        // Replacing must be allowed, as commit moves each new file over the old one; write-through
        // holds the return until the move is on the disk.
        return result(MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    }
    int remove(const std::string& path) override { return result(DeleteFileW(wide(path).c_str())); }
};

}  // namespace

FileCalls& systemFileCalls()
{
    static Win32Calls calls;
    return calls;
}

}  // namespace trempal
