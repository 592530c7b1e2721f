// The game's windows on Win32: the main window with its menu, accelerators, keys and timer, the two record windows,
// and the message loop that ends at the exit.
#pragma once

#include "core/screen.h"
#include "window/win32/accessible.h"
#include "window/win32/form.h"
#include "window/win32/speech.h"

#include <array>
#include <memory>
#include <optional>

namespace trempal::win32 {

class Win32Screen final : public Screen {
public:
    explicit Win32Screen(Speech speech = Speech(), Accessible accessible = Accessible());
    ~Win32Screen() override;
    Win32Screen(const Win32Screen&) = delete;
    Win32Screen& operator=(const Win32Screen&) = delete;

    // Where every event of every window goes.
    std::function<void(const Event&)> deliver;

    // Runs the messages of every window until the game asks to quit.
    int run();
    // One message of the queue to where it belongs: the main window's shortcuts first, the record windows' keys next.
    void dispatch(MSG& msg);
    bool finished() const { return finished_; }

    Form* form(WindowId window) { return forms_[static_cast<std::size_t>(window)].get(); }

    void make(WindowId window, std::span<const ControlValue> values) override;
    void destroy(WindowId window) override;
    void update(WindowId window, std::span<const ControlValue> values) override;
    void show(WindowId window, bool visible) override;
    void raise(WindowId window) override;
    void runTimer(bool running) override;
    void announce(std::string_view text) override;
    void quit() override;

private:
    bool message(UINT message, WPARAM wParam, LPARAM lParam);
    // The window of the game that `msg` is for, if any.
    std::optional<WindowId> windowOf(const MSG& msg);
    void send(const Event& event);

    HACCEL accelerators_ = nullptr;
    Accessible accessible_;  // before the windows, which tell it of their controls until they go
    std::array<std::unique_ptr<Form>, 3> forms_;  // by WindowId, so the record windows go before the main one
    Speech speech_;
    bool finished_ = false;
};

}  // namespace trempal::win32
