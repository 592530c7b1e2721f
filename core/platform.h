// What the game asks of the world outside its windows: modal boxes and the clock.
#pragma once

#include "core/controls.h"

#include <string_view>

namespace trempal {

class Platform {
public:
    virtual ~Platform() = default;

    // Returns when the player presses OK; until then no window of the game takes a key or a menu command.
    virtual void messageBox(std::string_view text, std::string_view title, BoxStyle style) = 0;

    // Seconds since local midnight, with their fraction.
    virtual double timeOfDay() = 0;
};

}  // namespace trempal
