// Each window's controls in the order of its list, which is also the order of its ids and of its layout table.
#include "core/windows.h"

namespace trempal {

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

}  // namespace trempal
