// A window of the game on Win32: a top-level window with one child control for each control of its model,
// applying the model's changes, telling its events.
#pragma once

#include "core/events.h"
#include "window/model.h"
#include "window/win32/accessible.h"
#include "window/win32/window.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace trempal::win32 {

class Form final : public Window {
public:
    // `accessible` tells a screen reader what the controls are; it outlives the window.
    // Placed from `corner` as its layout says (laidOutClient).
    Form(WindowId id, std::span<const ControlValue> values, Accessible& accessible, Point corner, HMENU menu = nullptr);
    ~Form() override;

    // Brings every control to the value of the same index.
    void update(std::span<const ControlValue> values);

    template <class Id>
    HWND control(Id id) const { return controls_.at(static_cast<std::size_t>(id)).hwnd; }
    const WindowModel& model() const { return model_; }

    std::function<void(const Event&)> deliver;

private:
    struct Control {
        HWND hwnd = nullptr;
        std::function<void(WORD code)> notified;  // what its WM_COMMAND notifications tell the game
    };

    void relayout() override;
    void command(WORD id, WORD code) override;
    HWND firstTabStop() const override;

    void make(std::size_t i, const Label& label);
    void make(std::size_t i, const Picture& picture);
    void make(std::size_t i, const TextBox& box);
    void make(std::size_t i, const Button& button);
    void apply(const Changes& changes);
    int measure(std::string_view caption, FontSpec style);
    void repaintUnder(HWND h);
    HFONT font(FontSpec style);
    void clearResources();

    WindowId id_;
    WindowModel model_;
    Accessible& accessible_;
    std::vector<Control> controls_;                  // by control id
    std::vector<std::pair<FontSpec, HFONT>> fonts_;  // at dpi()
    std::vector<HBITMAP> bitmaps_;                   // at dpi()
    const MeasureText measurer_ = [this](std::string_view caption, FontSpec style) { return measure(caption, style); };
};

}  // namespace trempal::win32
