// The record store's file calls on Windows, their errors told as the errno values the store reasons with. A
// folder is its path kept with a handle that lets nobody move or delete it while the access lasts, and every path
// is handed over in the form that has no limit of 260 characters, so a deep profile folder holds the table too.
#include "store/file_calls.h"

#include "core/text.h"

#include <windows.h>

#include <cerrno>

namespace trempal {
namespace {

// Several Windows codes fold into one errno value, and one not listed becomes EIO. A sharing
// violation and a lock violation stay apart because `lock` must tell a file another program holds
// (EBUSY) from a lock another holder has (EWOULDBLOCK).
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION: return EBUSY;
    case ERROR_LOCK_VIOLATION: return EWOULDBLOCK;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_DIRECTORY: return EISDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
    }
}

// Reads the thread's last error, which the next system call may overwrite: take it before any
// cleanup such as CloseHandle.
int lastError() { return errnoOf(GetLastError()); }
int result(BOOL ok) { return ok ? 0 : lastError(); }
// Files and locks cross the interface as the system's own HANDLE, but a folder's Handle is a
// pointer to a Folder. One kind must not be passed where the other is expected.
HANDLE handleOf(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// `path` absolute, its steps back and dots gone, behind the prefix that lifts the limit of 260 characters and with
// it every change of the path that the system would otherwise make: so the path is normalised here, once.
std::wstring beyondMaxPath(const std::wstring& path)
{
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
        return path;
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    // A share, \\server\share\…, has a prefix of its own.
    return full.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

// Makes `folder` and the folders above it that are missing, each with the rights it takes from the one above.
DWORD makeFolders(const std::wstring& folder)
{
    if (CreateDirectoryW(folder.c_str(), nullptr))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    const std::size_t above = folder.find_last_of(L'\\');
    if (error != ERROR_PATH_NOT_FOUND || above == std::wstring::npos || above <= 4)
        return error;
    if (const DWORD made = makeFolders(folder.substr(0, above)); made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS)
        return made;
    return CreateDirectoryW(folder.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
}

// The calls below take whole paths, so the path is kept to build them, and `held` keeps that path
// meaning the same folder. `openFolder` allocates it and `closeFolder` deletes it.
struct Folder {
    std::wstring path;  // with its separator at the end
    HANDLE held;
};
Folder& folderOf(Handle handle) { return *reinterpret_cast<Folder*>(handle); }
std::wstring at(Handle folder, FileName name) { return folderOf(folder).path + wide(std::string(nameOf(name))); }

// The reparse test comes first because a link to a folder carries both attributes: 0x410 is 0x400
// (reparse point) with 0x10 (directory), and must be told as a Link, not a Folder.
FileKind kindOf(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileKind::Link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
}

class Win32Calls final : public FileCalls {
public:
    int openFolder(const std::string& path, bool make, Handle& out) override
    {
        const std::wstring name = beyondMaxPath(wide(path));
        if (make)
            if (const DWORD made = makeFolders(name); made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS)
                return errnoOf(made);
        // Without FILE_SHARE_DELETE: nobody can rename the folder away while the access lasts.
        HANDLE held = CreateFileW(name.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (held == INVALID_HANDLE_VALUE)
            return lastError();
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(held, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CloseHandle(held);
            return ENOTDIR;
        }
        out = reinterpret_cast<Handle>(new Folder{name + L'\\', held});
        return 0;
    }
    int closeFolder(Handle folder) override
    {
        const int closed = result(CloseHandle(folderOf(folder).held));
        delete &folderOf(folder);
        return closed;
    }
    int folderStatus(Handle, FolderStatus& out) override
    {
        out = {};  // a folder under the player's profile: its rights are the profile's
        return 0;
    }
    int status(Handle folder, FileName name, FileStatus& out) override
    {
        out = {};
        const std::wstring path = at(folder, name);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const int error = lastError();
            return error == ENOENT ? 0 : error;
        }
        out.kind = kindOf(attributes);
        out.readOnly = attributes & FILE_ATTRIBUTE_READONLY;
        if (out.kind == FileKind::Regular) {
            // Its names, for a hard link: from the file itself, opened to read nothing.
            HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                return lastError();
            BY_HANDLE_FILE_INFORMATION info{};
            const int error = result(GetFileInformationByHandle(file, &info));
            out.links = info.nNumberOfLinks;
            CloseHandle(file);
            return error;
        }
        if (out.kind != FileKind::Link)
            return 0;
        // Where it leads: the end of the chain, when that is there.
        HANDLE end = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (end == INVALID_HANDLE_VALUE)
            return 0;
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(end, &info))
            out.leadsTo = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
        std::wstring target(GetFinalPathNameByHandleW(end, nullptr, 0, FILE_NAME_NORMALIZED), L'\0');
        const DWORD length =
            GetFinalPathNameByHandleW(end, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
        if (length > 0 && length < target.size())
            out.target = utf8(target.substr(0, length));
        CloseHandle(end);
        return 0;
    }
    int lock(Handle folder, Handle& out) override
    {
        // Windows locks only files: the table's folder holds one for the purpose, made when missing.
        HANDLE file = CreateFileW(at(folder, FileName::Lock).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return lastError();
        OVERLAPPED whole{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
            const int error = lastError();
            CloseHandle(file);
            return error;
        }
        out = reinterpret_cast<Handle>(file);
        return 0;
    }
    int unlock(Handle lock) override
    {
        OVERLAPPED whole{};
        UnlockFileEx(handleOf(lock), 0, MAXDWORD, MAXDWORD, &whole);
        return result(CloseHandle(handleOf(lock)));
    }
    int openToRead(Handle folder, FileName name, Handle& out) override
    {
        HANDLE file = CreateFileW(at(folder, name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        out = reinterpret_cast<Handle>(file);
        return file == INVALID_HANDLE_VALUE ? lastError() : 0;
    }
    int statusOf(Handle file, FileStatus& out) override
    {
        out = {};
        if (GetFileType(handleOf(file)) != FILE_TYPE_DISK) {
            out.kind = FileKind::Other;
            return 0;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handleOf(file), &info))
            return lastError();
        out.kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
        out.readOnly = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
        out.links = info.nNumberOfLinks;
        return 0;
    }
    int read(Handle file, char* buffer, std::size_t size, std::size_t& got) override
    {
        DWORD n = 0;
        const BOOL ok = ReadFile(handleOf(file), buffer, static_cast<DWORD>(size), &n, nullptr);
        got = n;
        return result(ok);
    }
    int create(Handle folder, FileName name, Handle& out) override
    {
        HANDLE file = CreateFileW(at(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        out = reinterpret_cast<Handle>(file);
        return file == INVALID_HANDLE_VALUE ? lastError() : 0;
    }
    int write(Handle file, std::string_view bytes) override
    {
        DWORD written = 0;
        if (!WriteFile(handleOf(file), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return lastError();
        return written == bytes.size() ? 0 : ENOSPC;
    }
    int flush(Handle file) override { return result(FlushFileBuffers(handleOf(file))); }
    int close(Handle file) override { return result(CloseHandle(handleOf(file))); }
    int rename(Handle folder, FileName from, FileName to) override
    {
        return result(MoveFileExW(at(folder, from).c_str(), at(folder, to).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    }
    int remove(Handle folder, FileName name) override { return result(DeleteFileW(at(folder, name).c_str())); }
    // Windows has no flush of a folder's names: each rename writes through, and NTFS journals the rest.
    int flushFolder(Handle) override { return 0; }
};

}  // namespace

FileCalls& systemFileCalls()
{
    // Made at the first call and kept to the program's end; the caller gets a reference and must
    // not delete it.
    static Win32Calls calls;
    return calls;
}

}  // namespace trempal
