// Text as the game's files and Windows hold it: the mark that says a file's bytes are UTF-8, and UTF-8 to and from
// the UTF-16 of the Win32 API.
#pragma once

#include <string>
#include <string_view>

namespace trempal {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

#ifdef _WIN32
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);
#endif

}  // namespace trempal
