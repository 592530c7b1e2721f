// What the game asks of the world outside its windows: modal boxes, the clock and the winners' table's files.
#pragma once

#include "core/controls.h"

#include <optional>
#include <string>
#include <string_view>

namespace trempal {

class Platform {
public:
    virtual ~Platform() = default;

    // Returns when the player presses OK; until then no window of the game takes a key or a menu command.
    virtual void messageBox(std::string_view text, std::string_view title, BoxStyle style) = 0;

    // Seconds since local midnight, with their fraction.
    virtual double timeOfDay() = 0;

    // A file of the winners' table, by name within the table's one folder: its whole content, or nothing
    // when it cannot be read.
    virtual std::optional<std::string> readRecordFile(std::string_view name) = 0;

    // Replaces that file whole and at once, making the folder when it is missing. On failure the old file
    // stays as it was and the result is the reason, in the player's language.
    virtual std::optional<std::string> replaceRecordFile(std::string_view name, std::string_view content) = 0;

    // Where the winners' table lives, to name a file in a message.
    virtual std::string recordPath(std::string_view name) = 0;
};

}  // namespace trempal
