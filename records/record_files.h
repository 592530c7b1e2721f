// The winners' table on disk: two one-line files, and how one item is read from or written to each.
#pragma once

#include "core/platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trempal {

inline constexpr std::string_view kLevelFile = "rec.txt";
inline constexpr std::string_view kNameFile = "reco.txt";

// What a table reads as when a file is missing or holds no level: the table just after a reset.
inline constexpr std::int16_t kFreshLevel = 1;

// The number at the start of a file: blanks skipped, an optionally signed decimal in the 16-bit range.
std::optional<std::int16_t> parseNumberItem(std::string_view content);
// The text at the start of a file: blanks skipped, the rest of the first line.
std::string parseTextItem(std::string_view content);

std::int16_t readLevel(Platform& platform);
std::string readName(Platform& platform);

// Writes one item and a line end as the whole file. A failure is told to the player, and the result is false.
bool writeItem(Platform& platform, std::string_view file, std::string_view item);

}  // namespace trempal
