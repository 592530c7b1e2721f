// A Win32 top-level window made from a window's layout table, kept in step with its values, telling its events.
#pragma once

#include "core/events.h"
#include "window/layout.h"
#include "window/win32/accessible.h"
#include "window/win32/platform.h"

#include <windows.h>

#include <functional>
#include <string>
#include <span>
#include <vector>

namespace trempal::win32 {

// Twips to pixels at a screen's dots per inch: 15 to a pixel at 96.
inline int px(Twips t, UINT dpi) { return MulDiv(t, static_cast<int>(dpi), 1440); }

HFONT makeFont(FontSpec style, UINT dpi);
// A picture of the program file drawn at the given size from its bitmap by nearest neighbour; at 96 dots per inch
// that is its own size, unscaled.
HBITMAP loadPicture(Asset asset, int width, int height);

// A top-level window of the program: its class, its place on the screen, its dots per inch and its messages.
class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }
    void show(bool visible);

    std::function<void()> closed;  // by its close box
    // Messages its owner takes before the window does; true when taken.
    std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)> handle;

protected:
    // clipControls: the window paints its face only where no control stands, for controls that paint all of
    // themselves.
    Window(const WindowLayout& layout, HMENU menu, bool clipControls);
    void destroy();
    virtual void relayout() = 0;  // every control at dpi()
    virtual void command(WORD id, WORD code) = 0;
    virtual HWND firstTabStop() const = 0;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);
    RECT frame(UINT dpi) const;
    // The client area at its laid-out place and size, the window moved onto its screen's work area if that is off it.
    void fitClientArea();

    const WindowLayout& layout_;
    bool hasMenu_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
};

// A window of the game: one control for each row of its layout table.
class Form final : public Window {
public:
    // `accessible` tells a screen reader what the controls are; it outlives the window.
    Form(WindowId id, std::span<const ControlValue> values, Accessible& accessible, HMENU menu = nullptr);
    ~Form() override;

    // Brings every control to the value of the same index.
    void update(std::span<const ControlValue> values);

    template <class Id>
    HWND control(Id id) const { return controls_.at(static_cast<std::size_t>(id)).hwnd; }

    std::function<void(const Event&)> deliver;

private:
    struct Control {
        const ControlRow* row;
        HWND hwnd;
        std::size_t kind;           // the alternative of its value: label, picture, text box or button
        std::wstring caption;       // as last set, for a label
        Twips left = -1, top = -1;  // as last placed, for a picture
        const Control* follower = nullptr;  // of a number's label: the control after it on its line
    };

    void relayout() override;
    void command(WORD id, WORD code) override;
    HWND firstTabStop() const override;

    void set(Control& c, const Label& label);
    void set(Control& c, const Picture& picture);
    void set(Control& c, const TextBox& box);
    void set(Control&, const Button&) {}
    void repaintUnder(HWND h);
    void fitNumber(const Control& c);
    int height(const Control& c) const;  // as laid out, or a label's line where that is taller
    HFONT font(FontSpec style);
    void clearResources();

    WindowId id_;
    Accessible& accessible_;
    std::vector<Control> controls_;         // by control id
    std::vector<std::pair<FontSpec, HFONT>> fonts_;  // at dpi()
    std::vector<HBITMAP> bitmaps_;                    // at dpi()
};

}  // namespace trempal::win32
