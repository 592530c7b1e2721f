// Each window's controls in the order of its list, which is also the order of its ids and of its layout table.
#include "core/windows.h"

namespace trempal {

// Takes the member's address from a parameter that must be named `w`; the member's type picks the
// variant's alternative. The pointers hold only while that window lives.
#define TREMPAL_CONTROL_VALUE(id, member) &w.member,

std::array<ControlValue, std::size(kGameControlNames)> controls(const GameWindow& w)
{
    return {TREMPAL_GAME_CONTROLS(TREMPAL_CONTROL_VALUE)};
}

std::array<ControlValue, std::size(kRecordEntryControlNames)> controls(const RecordEntryWindow& w)
{
    return {TREMPAL_RECORD_ENTRY_CONTROLS(TREMPAL_CONTROL_VALUE)};
}

std::array<ControlValue, std::size(kWinnerViewControlNames)> controls(const WinnerViewWindow& w)
{
    return {TREMPAL_WINNER_VIEW_CONTROLS(TREMPAL_CONTROL_VALUE)};
}

std::string_view trimmed(std::string_view caption)
{
    const auto first = caption.find_first_not_of(' ');
    // Empty or all blanks; past this point the search from the end cannot fail.
    if (first == std::string_view::npos)
        return {};
    // A view into the caption's own storage: "  a b " has first 2 and last 4, so 3 characters, "a
    // b".
    return caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

std::string shownLine(std::span<const ControlValue> values)
{
    std::string line;
    for (const ControlValue& value : values) {
        const auto* label = std::get_if<const Label*>(&value);
        if (!label || !(*label)->visible)
            continue;
        const std::string_view caption = trimmed((*label)->caption);
        if (caption.empty())
            continue;
        // Tested on the line, not the index, so skipped controls leave no double or leading blank.
        if (!line.empty())
            line += ' ';
        line += caption;
    }
    return line;
}

}  // namespace trempal
