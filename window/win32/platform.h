// The Win32 services under the game: message boxes, the clock and the winners' table in the per-user data folder.
#pragma once

#include "window/layer.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace trempal::win32 {

// The class of every window of the program, by which a modal box finds the windows it must hold still.
inline constexpr wchar_t kWindowClass[] = L"Trempal";

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

class Win32Platform final : public Platform {
public:
    // The files live in `folder`; a file missing there is read from `legacyFolder`, where earlier versions
    // kept the table. Their bytes are in `codePage`, the system's ANSI code page unless a test picks one.
    Win32Platform(std::wstring folder, std::wstring legacyFolder, UINT codePage = CP_ACP);
    // %APPDATA%\trempal, and "C:\windows\system" for the old table.
    Win32Platform();

    std::function<void()> beforeModal;  // shows what the handlers changed before a box stops the world
    HWND boxOwner = nullptr;  // the main window: the owner of a box raised while no window of ours is in front

    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
    std::optional<std::string> readRecordFile(std::string_view name) override;
    std::optional<std::string> replaceRecordFile(std::string_view name, std::string_view content) override;
    std::string recordPath(std::string_view name) override;

private:
    std::wstring folder_;
    std::wstring legacyFolder_;
    UINT codePage_;
};

}  // namespace trempal::win32
