// The Win32 services: boxes modal to every window of the program, the local time, and the two record files kept
// in the ANSI code page and replaced atomically.
#include "window/win32/platform.h"

#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace trempal::win32 {

std::wstring wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

std::wstring appDataFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder + L"\\trempal";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes of a whole file; `missing` tells a file that is not there from one that cannot be read.
std::optional<std::string> readBytes(const std::wstring& path, bool& missing)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    missing = false;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    bool ok;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

bool utf8CodePage(UINT codePage) { return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8); }

std::string reason(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: return "Нет доступа на запись к папке или к файлу.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "Не удалось записать данные: возможно, диск заполнен.";
    default: return "Ошибка записи файла.";
    }
}

}  // namespace

Win32Platform::Win32Platform(std::wstring folder, std::wstring legacyFolder, UINT codePage)
    : folder_(std::move(folder)), legacyFolder_(std::move(legacyFolder)), codePage_(codePage)
{
}

Win32Platform::Win32Platform() : Win32Platform(appDataFolder(), L"C:\\windows\\system") {}

void Win32Platform::messageBox(std::string_view text, std::string_view title, BoxStyle style)
{
    if (beforeModal)
        beforeModal();
    // MessageBoxW holds still only its owner; the record windows wait for the box too.
    std::vector<HWND> held;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t name[64];
            if (GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 &&
                std::wstring_view(name) == kWindowClass && IsWindowEnabled(window)) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&held));
    // Owned by the window in front, "Победа" for a failed write, so the box opens above it with the keyboard.
    HWND owner = GetActiveWindow();
    if (std::ranges::find(held, owner) == held.end())
        owner = boxOwner;
    std::erase(held, owner);
    for (HWND window : held)
        EnableWindow(window, FALSE);
    MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(),
                MB_OK | (style == BoxStyle::Warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    for (HWND window : held)
        if (IsWindow(window))
            EnableWindow(window, TRUE);
}

double Win32Platform::timeOfDay()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

std::string Win32Platform::recordPath(std::string_view name) { return utf8(folder_ + L"\\" + wide(name)); }

std::optional<std::string> Win32Platform::readRecordFile(std::string_view name)
{
    bool missing = false;
    auto bytes = readBytes(folder_ + L"\\" + wide(name), missing);
    if (!bytes && missing)
        bytes = readBytes(legacyFolder_ + L"\\" + wide(name), missing);
    if (!bytes)
        return std::nullopt;
    // A file saved as UTF-8 says so with its byte-order mark, which the records code skips.
    if (bytes->starts_with(kByteOrderMark) || bytes->empty())
        return bytes;
    const int n = MultiByteToWideChar(codePage_, 0, bytes->data(), static_cast<int>(bytes->size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage_, 0, bytes->data(), static_cast<int>(bytes->size()), text.data(), n);
    return utf8(text);
}

std::optional<std::string> Win32Platform::replaceRecordFile(std::string_view name, std::string_view content)
{
    const std::wstring text = wide(content);
    std::string bytes;
    if (!text.empty()) {
        // A character the code page lacks would come back as another one: the name is refused, not mangled.
        const bool utf8Page = utf8CodePage(codePage_);
        const DWORD flags = utf8Page ? 0 : WC_NO_BEST_FIT_CHARS;
        BOOL replaced = FALSE;
        BOOL* usedDefault = utf8Page ? nullptr : &replaced;
        const int n = WideCharToMultiByte(codePage_, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, usedDefault);
        bytes.resize(static_cast<std::size_t>(n));
        WideCharToMultiByte(codePage_, flags, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                            usedDefault);
        if (n == 0 || replaced)
            return "В имени есть знаки, которых нет в кодовой странице Windows " +
                   std::to_string(codePage_ == CP_ACP ? GetACP() : codePage_) +
                   ", поэтому записать его в файл нельзя. Введите имя другими буквами.";
    }

    const int made = SHCreateDirectoryExW(nullptr, folder_.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
        return "Не удалось создать папку " + utf8(folder_) + ".";

    // Written beside the old file and moved over it, so a crash or a full disk never leaves half a file.
    wchar_t temporary[MAX_PATH];
    if (!GetTempFileNameW(folder_.c_str(), L"trm", 0, temporary))
        return reason(GetLastError());
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary);
        return reason(error);
    }
    DWORD written = 0;
    const bool complete = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                          written == bytes.size() && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    if (!complete) {
        DeleteFileW(temporary);
        return reason(writeError);
    }
    const std::wstring path = folder_ + L"\\" + wide(name);
    if (!MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return "Не удалось заменить прежний файл новым.";
    }
    return std::nullopt;
}

}  // namespace trempal::win32
