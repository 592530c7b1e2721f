// The Win32 services: boxes modal to every window of the program, the local time, and the record files' text in
// the ANSI code page where it can hold it.
#include "window/win32/platform.h"

#include "core/text.h"
#include "window/win32/window.h"

#include <shlobj.h>

#include <algorithm>
#include <vector>

namespace trempal::win32 {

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

bool utf8CodePage(UINT codePage) { return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8); }

}  // namespace

std::string CodePageText::encode(std::string_view text) const
{
    const std::wstring wideText = wide(text);
    if (wideText.empty())
        return {};
    if (utf8CodePage(codePage_))
        return std::string(text);
    // Older versions read only the code page; a name it cannot hold (best fit would turn "José" into "Jose" under
    // 1251) goes as UTF-8 behind its byte-order mark, which every reader here takes.
    BOOL replaced = FALSE;
    const int n = WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wideText.data(),
                                      static_cast<int>(wideText.size()), nullptr, 0, nullptr, &replaced);
    if (n == 0 || replaced)
        return std::string(kByteOrderMark) + std::string(text);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage_, WC_NO_BEST_FIT_CHARS, wideText.data(), static_cast<int>(wideText.size()),
                        bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::string CodePageText::decode(std::string_view bytes) const
{
    // A file saved as UTF-8 says so with its byte-order mark, which the records code skips.
    if (bytes.starts_with(kByteOrderMark) || bytes.empty())
        return std::string(bytes);
    const int n = MultiByteToWideChar(codePage_, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage_, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return utf8(text);
}

Win32Platform::Win32Platform(std::wstring folder, std::wstring legacyFolder, UINT codePage)
    : folder_(std::move(folder)), legacyFolder_(std::move(legacyFolder)), codePage_(codePage), text_(codePage_),
      store_([folder = utf8(folder_)] { return folder; }, systemFileCalls(), text_, utf8(legacyFolder_))
{
}

Win32Platform::Win32Platform() : Win32Platform(appDataFolder(), L"C:\\windows\\system") {}

void Win32Platform::messageBox(std::string_view text, std::string_view title, BoxStyle style)
{
    // MessageBoxW holds still only its owner, the window in front; the game's other windows wait for the box too.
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
    HWND owner = GetActiveWindow();
    if (std::find(held.begin(), held.end(), owner) == held.end())
        owner = held.empty() ? nullptr : held.front();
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

}  // namespace trempal::win32
