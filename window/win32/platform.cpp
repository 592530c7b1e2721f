// The Win32 services: boxes modal to every window of the program, and the local time.
#include "window/win32/platform.h"

#include "core/text.h"
#include "window/win32/window.h"

#include <algorithm>
#include <vector>

namespace trempal::win32 {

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
