// The Win32 services under the game: message boxes, the clock and the winners' table in the per-user data folder.
#pragma once

#include "core/platform.h"
#include "store/record_store.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace trempal::win32 {

// The class of every window of the program, by which a modal box finds the windows it must hold still.
inline constexpr wchar_t kWindowClass[] = L"Trempal";

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// The files' bytes: the ANSI code page for every text it can hold, UTF-8 behind a byte-order mark for the rest.
class CodePageText final : public TextEncoding {
public:
    explicit CodePageText(UINT codePage) : codePage_(codePage) {}
    std::string encode(std::string_view text) const override;
    std::string decode(std::string_view bytes) const override;

private:
    UINT codePage_;
};

class Win32Platform final : public Platform {
public:
    // The files live in `folder`; a file missing there is read from `legacyFolder`, where earlier versions
    // kept the table. Their bytes are in `codePage`, the system's ANSI code page unless a test picks one.
    Win32Platform(std::wstring folder, std::wstring legacyFolder, UINT codePage = CP_ACP);
    // %APPDATA%\trempal, and "C:\windows\system" for the old table.
    Win32Platform();

    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
    RecordStore& recordStore() { return store_; }

private:
    std::wstring folder_, legacyFolder_;
    UINT codePage_;
    CodePageText text_;
    RecordStore store_;
};

}  // namespace trempal::win32
