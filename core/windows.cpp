// Each window's controls in the order of its ids, which is also the order of its layout table.
#include "core/windows.h"

namespace trempal {

std::array<ControlValue, 16> controls(const GameWindow& w)
{
    const auto& m = w.minePictures;
    return {&w.rmin, &w.Label4, &w.life, &w.Label3, &w.Label2, &w.Label1, &w.igrok, &m[0],
            &m[2],   &m[4],     &m[6],   &m[1],     &m[3],     &w.exit1,  &m[5],    &w.Image1};
}

std::array<ControlValue, 6> controls(const RecordEntryWindow& w)
{
    return {&w.Label1, &w.Label2, &w.Label3, &w.Label4, &w.Text1, &w.Command1};
}

std::array<ControlValue, 4> controls(const WinnerViewWindow& w) { return {&w.Label1, &w.Label2, &w.Label3, &w.Command1}; }

std::string shownLine(std::span<const ControlValue> values)
{
    std::string line;
    for (const ControlValue& value : values) {
        const auto* label = std::get_if<const Label*>(&value);
        if (!label || !(*label)->visible)
            continue;
        const std::string& caption = (*label)->caption;
        const auto first = caption.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        if (!line.empty())
            line += ' ';
        line += caption.substr(first, caption.find_last_not_of(' ') - first + 1);
    }
    return line;
}

}  // namespace trempal
