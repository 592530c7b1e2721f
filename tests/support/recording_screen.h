// A front end that draws nothing: it keeps a copy of what the game last told it to show, so a test can look.
#pragma once

#include "core/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <variant>
#include <vector>

namespace trempal::testing {

using ShownControl = std::variant<Label, Picture, TextBox, Button>;

struct ShownWindow {
    bool made = false;
    bool visible = false;
    int raised = 0;  // how often it was put in front
    std::vector<ShownControl> controls;
};

class RecordingScreen final : public Screen {
public:
    std::array<ShownWindow, 3> windows;  // by WindowId
    bool timer = false;
    bool ended = false;  // told to quit
    int makes = 0;

    ShownWindow& operator[](WindowId id) { return windows[static_cast<std::size_t>(id)]; }

    // What the screen shows of one control, by its id in its window.
    template <class C, class Id>
    const C& shown(WindowId window, Id id)
    {
        return std::get<C>((*this)[window].controls.at(static_cast<std::size_t>(id)));
    }

    void make(WindowId window, std::span<const ControlValue> values) override
    {
        ShownWindow& w = (*this)[window];
        EXPECT_FALSE(w.made) << "made twice";
        w = {true, false, 0, {}};
        ++makes;
        copy(w, values);
    }
    void destroy(WindowId window) override
    {
        EXPECT_TRUE((*this)[window].made) << "dropped before it was made";
        (*this)[window] = {};
    }
    void update(WindowId window, std::span<const ControlValue> values) override
    {
        ShownWindow& w = (*this)[window];
        EXPECT_TRUE(w.made) << "updated before it was made";
        copy(w, values);
    }
    void show(WindowId window, bool visible) override { (*this)[window].visible = visible; }
    void raise(WindowId window) override { ++(*this)[window].raised; }
    void runTimer(bool running) override
    {
        EXPECT_NE(timer, running) << "told to do what it already does";
        timer = running;
    }
    void quit() override { ended = true; }

private:
    static void copy(ShownWindow& w, std::span<const ControlValue> values)
    {
        w.controls.clear();
        for (const ControlValue& v : values)
            w.controls.push_back(std::visit([](const auto* c) { return ShownControl(*c); }, v));
    }
};

}  // namespace trempal::testing
