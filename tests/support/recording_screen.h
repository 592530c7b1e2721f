// A front end that draws nothing: it keeps a copy of what the game last told it to show, so a test can look.
#pragma once

#include "core/screen.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace trempal::testing {

using ShownControl = std::variant<Label, Picture, TextBox, Button>;

// The controls as a screen that shows these values would hold them.
inline std::vector<ShownControl> copyOf(std::span<const ControlValue> values)
{
    std::vector<ShownControl> out;
    for (const ControlValue& v : values)
        out.push_back(std::visit([](const auto* c) { return ShownControl(*c); }, v));
    return out;
}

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
    std::vector<std::string> said;  // every phrase announced, in order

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
        w = {true, false, 0, copyOf(values)};
        ++makes;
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
        w.controls = copyOf(values);
    }
    void show(WindowId window, bool visible) override { (*this)[window].visible = visible; }
    void raise(WindowId window) override { ++(*this)[window].raised; }
    void runTimer(bool running) override
    {
        EXPECT_NE(timer, running) << "told to do what it already does";
        timer = running;
    }
    void announce(std::string_view text) override { said.emplace_back(text); }
    void quit() override { ended = true; }
};

// Where the screen differs from the session's values, in words: every window that exists shown with exactly its
// values, no other window, and the timer as Timer1 says. Empty when it all agrees.
inline std::string mismatch(RecordingScreen& screen, Session& session)
{
    const auto window = [&](WindowId id, const std::string& name, const auto* values, bool visible) -> std::string {
        const ShownWindow& w = screen[id];
        if (!values)
            return w.made ? name + " is on the screen but not in the game" : "";
        if (!w.made || w.controls != copyOf(controls(*values)) || w.visible != visible)
            return "the screen does not show " + name + " as its values are";
        return "";
    };
    const RecordWindows& r = session.records();
    for (const std::string& why :
         {window(WindowId::Game, "the main window", &session.game().window, true),
          window(WindowId::RecordEntry, "tabl", r.tabl.window ? &*r.tabl.window : nullptr, r.tabl.visible),
          window(WindowId::WinnerView, "tabl2", r.tabl2.window ? &*r.tabl2.window : nullptr, r.tabl2.visible)})
        if (!why.empty())
            return why;
    return screen.timer == session.game().window.Timer1.enabled ? "" : "the timer does not run as Timer1 says";
}

}  // namespace trempal::testing
