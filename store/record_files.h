// The two items of the winners' table as their files hold them: a level and a name, each the start of a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trempal {

// What a file may begin with to say that its text is UTF-8; a reader skips it.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The number at the start of a file: blanks skipped, an optionally signed decimal in the 16-bit range.
std::optional<std::int16_t> parseNumberItem(std::string_view content);
// The text at the start of a file: blanks skipped, the rest of the first line.
std::string parseTextItem(std::string_view content);

}  // namespace trempal
