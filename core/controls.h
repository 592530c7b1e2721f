// The controls of the game's windows as plain values: what the rules write, and what a front end shows.
//
// Places are whole twips (15 to a pixel), kept exactly as set, so a read-back is exact on any screen.
#pragma once

#include <string>
#include <string_view>

namespace trempal {

using Twips = int;

struct Picture {
    Twips left = 0;
    Twips top = 0;
    bool visible = false;
    friend bool operator==(const Picture&, const Picture&) = default;
};

struct Label {
    std::string caption;
    bool visible = false;
    friend bool operator==(const Label&, const Label&) = default;
};

struct TextBox {
    std::string text;  // what the player typed, as the front end last reported it
    friend bool operator==(const TextBox&, const TextBox&) = default;
};

// What a one-line box takes in when a text is pasted into it: each line break (CR, LF or CR LF) becomes one blank,
// and the breaks that end the text are dropped, so a line copied with its line end brings no blank nobody sees.
inline std::string pastedLine(std::string_view pasted)
{
    while (!pasted.empty() && (pasted.back() == '\r' || pasted.back() == '\n'))
        pasted.remove_suffix(1);
    std::string line;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        if (pasted[i] == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n')
            ++i;
        line += pasted[i] == '\r' || pasted[i] == '\n' ? ' ' : pasted[i];
    }
    return line;
}

struct Button {
    std::string caption;  // fixed at creation
    friend bool operator==(const Button&, const Button&) = default;
};

struct Timer {
    static constexpr int intervalMs = 10;
    bool enabled = false;
};

// Windows virtual-key codes: every key reaches the game in them, whatever the toolkit delivers.
namespace vk {
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int LeftWindows = 91;
inline constexpr int RightWindows = 92;
inline constexpr int LeftControl = 162;
inline constexpr int RightControl = 163;
inline constexpr int LeftMenu = 164;
inline constexpr int RightMenu = 165;  // right Alt, AltGr
inline constexpr int F10 = 121;        // the menu's key, as Alt is
}  // namespace vk

// The Windows message-box styles the game asks for.
enum class BoxStyle { Warning = 48, Information = 64 };

}  // namespace trempal
