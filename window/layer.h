// The layer between the game and a windowing toolkit: controls as plain values, and the services handlers call.
//
// A handler changes a control by writing its value here; the toolkit side (window/qt) builds real widgets
// from the layout tables and brings them up to date after every event and before every modal box, so no
// handler sees a toolkit type and the rules run without a display. Places are whole twips (15 to a pixel),
// kept here exactly as set, so a read-back is exact on any screen. Everything outside the process (boxes,
// the clock, the record store) goes through `Platform`, which a test replaces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trempal {

class RecordStore;

using Twips = int;

struct Picture {
    Twips left = 0;
    Twips top = 0;
    bool visible = false;
};

struct Label {
    std::string caption;
    bool visible = false;
};

struct TextBox {
    std::string text;  // what the player typed, kept up to date by the toolkit side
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

struct Button {};  // its caption is fixed at creation; its click is bound by the window that owns it

struct Timer {
    static constexpr int intervalMs = 10;
    bool enabled = false;
};

// A window made on first use, shown modeless with no owner, hidden by its own button and destroyed by its
// close box. The toolkit side resets `window` when the player closes it, so the next use makes it afresh.
template <class W>
struct SecondaryWindow {
    std::optional<W> window;
    bool visible = false;
    bool toFront = false;  // asked for by a command: the toolkit side raises and activates it, then clears this
};

// Windows virtual-key codes: the step handling is written in them, whatever the toolkit delivers.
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
}  // namespace vk

// The Windows message-box styles the game asks for.
enum class BoxStyle { Warning = 48, Information = 64 };

class Platform {
public:
    virtual ~Platform() = default;

    // Returns when the player presses OK; until then the main window takes no keys and no menu commands.
    virtual void messageBox(std::string_view text, std::string_view title, BoxStyle style) = 0;

    // Seconds since local midnight, with their fraction.
    virtual double timeOfDay() = 0;

    // The winners' table on this system's disk.
    virtual RecordStore& recordStore() = 0;
};

}  // namespace trempal
