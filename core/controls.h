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

// What a one-line box takes in when a text is pasted into it: each line break (CR, LF or CR LF) and every other
// control character (a tab, the rest of C0, DEL, and C1 as UTF-8 writes it, C2 80 to C2 9F) becomes one blank, so
// the stored name holds nothing that a label draws as a wide gap or as nothing at all. The breaks that end the text
// are dropped, so a line copied with its line end brings no blank nobody sees.
inline std::string pastedLine(std::string_view pasted)
{
    while (!pasted.empty() && (pasted.back() == '\r' || pasted.back() == '\n'))
        pasted.remove_suffix(1);
    std::string line;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const auto byte = static_cast<unsigned char>(pasted[i]);
        const auto next = i + 1 < pasted.size() ? static_cast<unsigned char>(pasted[i + 1]) : 0;
        // Bytes 80 to 9F after any other lead byte are part of a letter (р is D1 80).
        if ((byte == '\r' && next == '\n') || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            line += ' ';
            ++i;
        } else {
            line += byte < 0x20 || byte == 0x7F ? ' ' : pasted[i];
        }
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

// Windows virtual-key codes: every key reaches the game in them, whatever the toolkit delivers. Letters and digits
// are their own capitals and digits ('A', '7'); the function keys run on from F1.
namespace vk {
inline constexpr int Back = 8;  // Backspace
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Pause = 19;
inline constexpr int Capital = 20;  // Caps Lock
inline constexpr int Escape = 27;
inline constexpr int ModeChange = 31;  // the keyboard's own layout and level keys: X's ISO_Next_Group and its kin
inline constexpr int Space = 32;
inline constexpr int Prior = 33;  // Page Up
inline constexpr int Next = 34;   // Page Down
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int LeftWindows = 91;
inline constexpr int RightWindows = 92;
inline constexpr int Apps = 93;  // the context-menu key
inline constexpr int F1 = 112;
inline constexpr int F10 = 121;  // the menu's key, as Alt is
inline constexpr int NumLock = 144;
inline constexpr int Scroll = 145;  // Scroll Lock
inline constexpr int LeftControl = 162;
inline constexpr int RightControl = 163;
inline constexpr int LeftMenu = 164;
inline constexpr int RightMenu = 165;  // right Alt, AltGr
inline constexpr int ProcessKey = 229;  // a key that an input method took
}  // namespace vk

// The Windows message-box styles the game asks for.
enum class BoxStyle { Warning = 48, Information = 64 };

}  // namespace trempal
