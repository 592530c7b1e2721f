// What the game asks of a front end after each event: which windows to make, show or drop, and what they show.
#pragma once

#include "core/windows.h"

#include <span>
#include <string_view>

namespace trempal {

class Screen {
public:
    virtual ~Screen() = default;

    // Makes the window's widgets from its layout table and its values, hidden.
    virtual void make(WindowId window, std::span<const ControlValue> values) = 0;
    virtual void destroy(WindowId window) = 0;
    // Brings every widget of a made window to the value of the same index.
    virtual void update(WindowId window, std::span<const ControlValue> values) = 0;
    virtual void show(WindowId window, bool visible) = 0;
    // Puts a shown window in front of the others, with the keyboard.
    virtual void raise(WindowId window) = 0;
    virtual void runTimer(bool running) = 0;
    // Says a phrase to a player who cannot see the screen, cutting short the one still being said; where no
    // screen reader runs, nothing.
    virtual void announce(std::string_view text) = 0;
    // Ends the program at once, with every window, and delivers no further event.
    virtual void quit() = 0;
};

}  // namespace trempal
