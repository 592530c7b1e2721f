// What a test plays for the world outside the game: the modal boxes shown (each may run code while "open"), and
// a clock the test sets.
#pragma once

#include "core/controls.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trempal::testing {

struct Box {
    std::string text, title;
    BoxStyle style;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Box& b)
    {
        return os << '"' << b.text << "\" titled \"" << b.title << "\" style " << static_cast<int>(b.style);
    }
};

struct FakeOutside {
    std::vector<Box> boxes;
    std::function<void(const Box&)> whileOpen;  // runs while the box is up, as the toolkit's event loop would
    double clock = 43200.25;

    void showBox(std::string_view text, std::string_view title, BoxStyle style)
    {
        // A copy: a box opened while this one is up grows the list under it.
        const Box box{std::string(text), std::string(title), style};
        boxes.push_back(box);
        if (whileOpen)
            whileOpen(box);
    }
};

}  // namespace trempal::testing
