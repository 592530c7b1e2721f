// UI Automation notifications from uiautomationcore.dll, found by name, raised on the host provider of a window.
#include "window/win32/speech.h"

#include "core/text.h"

#include <uiautomationcore.h>

#include <string>

namespace trempal::win32 {

AutomationCalls AutomationCalls::ofSystem()
{
    AutomationCalls calls;
    HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
    if (!automation)
        return calls;
    calls.hostProvider = reinterpret_cast<decltype(calls.hostProvider)>(
        reinterpret_cast<void*>(GetProcAddress(automation, "UiaHostProviderFromHwnd")));
    calls.raiseNotification = reinterpret_cast<decltype(calls.raiseNotification)>(
        reinterpret_cast<void*>(GetProcAddress(automation, "UiaRaiseNotificationEvent")));
    return calls;
}

bool Speech::systemScreenReader()
{
    BOOL on = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0) && on;
}

Speech::Speech(AutomationCalls calls, std::function<bool()> screenReader)
    : calls_(calls), screenReader_(std::move(screenReader))
{
}

void Speech::say(HWND window, std::string_view text)
{
    if (!calls_.hostProvider || !calls_.raiseNotification || !screenReader_())
        return;
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(calls_.hostProvider(window, &provider)) || !provider)
        return;
    const std::wstring phrase = wide(text);
    BSTR said = SysAllocStringLen(phrase.data(), static_cast<UINT>(phrase.size()));
    BSTR activity = SysAllocString(L"trempal");
    // What a key press did, told as an action done. Important: a reader's speech of a focus change or a box
    // neither cuts nor drops it; most recent: of the game's own phrases, one still waiting or being said gives way
    // to the newer one, as the screen shows only the newest state.
    calls_.raiseNotification(provider, NotificationKind_ActionCompleted, NotificationProcessing_ImportantMostRecent,
                             said, activity);
    SysFreeString(activity);
    SysFreeString(said);
    provider->Release();
}

}  // namespace trempal::win32
