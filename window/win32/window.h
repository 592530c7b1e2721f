// A top-level window of the program: its class, its place on the screen, its dots per inch, the focus kept as a
// dialog keeps it, and its messages.
#pragma once

#include "window/model.h"

#include <windows.h>

#include <functional>

namespace trempal::win32 {

// The class of every window of the program, by which a modal box finds the windows it must hold still.
inline constexpr wchar_t kWindowClass[] = L"Trempal";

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
    // themselves. corner: where its layout measures its place from (laidOutClient).
    Window(const WindowLayout& layout, HMENU menu, bool clipControls, Point corner = {0, 0});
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
    Point corner_;
    bool hasMenu_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
};

}  // namespace trempal::win32
