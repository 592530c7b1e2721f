// What the game says on Windows: while a screen reader runs, each phrase is raised as a UI Automation notification
// on the main window, which Narrator and NVDA speak. Both calls are looked up at run time, so a Windows or a Wine
// without them stays silent.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string_view>

struct IRawElementProviderSimple;

namespace trempal::win32 {

// uiautomationcore.h of Windows 10 1709, which MinGW's headers do not have yet.
enum NotificationKind { NotificationKind_ActionCompleted = 2, NotificationKind_Other = 4 };
enum NotificationProcessing { NotificationProcessing_ImportantMostRecent = 1, NotificationProcessing_MostRecent = 3 };

// The two functions of uiautomationcore.dll that a phrase needs; either may be missing.
struct AutomationCalls {
    HRESULT(WINAPI* hostProvider)(HWND window, IRawElementProviderSimple** provider) = nullptr;
    HRESULT(WINAPI* raiseNotification)(IRawElementProviderSimple* provider, NotificationKind kind,
                                       NotificationProcessing processing, BSTR text, BSTR activity) = nullptr;

    static AutomationCalls ofSystem();
};

class Speech {
public:
    // `screenReader` tells whether one runs now; the system's switch unless a test sets one.
    explicit Speech(AutomationCalls calls = AutomationCalls::ofSystem(),
                    std::function<bool()> screenReader = systemScreenReader);

    // Raises the phrase on `window`, replacing one of the game's still being said, never cut by the screen
    // reader's own speech; nothing without a screen reader or the calls.
    void say(HWND window, std::string_view text);

    static bool systemScreenReader();

private:
    AutomationCalls calls_;
    std::function<bool()> screenReader_;
};

}  // namespace trempal::win32
