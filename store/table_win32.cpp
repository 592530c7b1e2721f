// The player's table on Windows: in the roaming application data folder, where an earlier version's table in
// "C:\windows\system" is read until the first store, its text in the ANSI code page where that holds it.
#include "store/record_store.h"

#include "core/text.h"

#include <windows.h>

#include <shlobj.h>

namespace trempal {
namespace {

bool utf8CodePage(UINT codePage) { return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8); }

std::wstring appDataFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::string fileBytes(std::string_view text, unsigned codePage)
{
    const std::wstring wideText = wide(text);
    if (wideText.empty())
        return {};
    if (utf8CodePage(codePage))
        return std::string(text);
    // Older versions read only the code page; a name it cannot hold (best fit would turn "José" into "Jose" under
    // 1251) goes as UTF-8 behind its byte-order mark, which every reader here takes.
    BOOL replaced = FALSE;
    const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wideText.data(),
                                      static_cast<int>(wideText.size()), nullptr, 0, nullptr, &replaced);
    if (n == 0 || replaced)
        return std::string(kByteOrderMark) + std::string(text);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wideText.data(), static_cast<int>(wideText.size()),
                        bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::string fileText(std::string_view bytes, unsigned codePage)
{
    // A file saved as UTF-8 says so with its byte-order mark, which the records code skips.
    if (bytes.starts_with(kByteOrderMark) || bytes.empty())
        return std::string(bytes);
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return utf8(text);
}

RecordStore playersTable()
{
    return RecordStore([folder = utf8(appDataFolder() + L"\\trempal")] { return folder; }, systemFileCalls(),
                       "C:\\windows\\system", CP_ACP);
}

}  // namespace trempal
