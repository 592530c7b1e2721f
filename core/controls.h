// The controls of the game's windows as plain values: what the rules write, and what a front end shows.
//
// Places are whole twips (15 to a pixel), kept exactly as set, so a read-back is exact on any screen.
#pragma once

#include <string>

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
}  // namespace vk

// The Windows message-box styles the game asks for.
enum class BoxStyle { Warning = 48, Information = 64 };

}  // namespace trempal
