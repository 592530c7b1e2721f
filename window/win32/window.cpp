// The top-level windows of the program: one window class, each window placed from its layout at its screen's
// dots per inch, focus kept as a dialog keeps it, and Tab moving it.
#include "window/win32/window.h"

#include "core/text.h"
#include "window/model.h"
#include "window/win32/resources.h"

namespace trempal::win32 {
namespace {

constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;  // a close box, and nothing to maximise or minimise

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

Window::Window(const WindowLayout& layout, HMENU menu, bool clipControls, Point corner)
    : layout_(layout), corner_(corner), hasMenu_(menu != nullptr)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM registered = [instance] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = procedure;
        c.hInstance = instance;
        c.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TREMPAL), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        c.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TREMPAL), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        c.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        c.lpszClassName = kWindowClass;
        return RegisterClassExW(&c);
    }();
    (void)registered;

    dpi_ = GetDpiForSystem();
    const RECT r = frame(dpi_);
    // Without clipping, a picture moved onto the place another one has just left is drawn first and then covered
    // by the face the window paints over the bared place: a blank square where a mine is shown.
    hwnd_ = CreateWindowExW(0, kWindowClass, wide(layout.caption).c_str(), kStyle | (clipControls ? WS_CLIPCHILDREN : 0),
                            r.left, r.top, width(r), height(r), nullptr, menu, instance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    dpi_ = GetDpiForWindow(hwnd_);  // the window's own screen may differ from the system's
    fitClientArea();
}

Window::~Window() { destroy(); }

void Window::destroy()
{
    if (!hwnd_)
        return;
    // From here on the window's messages reach no code of the program.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

void Window::show(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }

RECT Window::frame(UINT dpi) const
{
    const Rect client = laidOutClient(layout_, static_cast<int>(dpi), corner_);
    RECT r{client.left, client.top, client.left + client.width, client.top + client.height};
    AdjustWindowRectExForDpi(&r, kStyle, hasMenu_, 0, dpi);
    return r;
}

void Window::fitClientArea()
{
    const RECT wanted = frame(dpi_);
    SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, width(wanted), height(wanted),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto a second line is not in AdjustWindowRectEx's sums: the frame is measured as it
    // came out.
    RECT client, outer;
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &outer);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    const Margins margins{origin.x - outer.left, origin.y - outer.top, outer.right - origin.x - client.right,
                          outer.bottom - origin.y - client.bottom};
    // Then onto the work area of the screen its corner falls on, should the laid-out place be off it.
    const Rect laidOut = laidOutClient(layout_, static_cast<int>(dpi_), corner_);
    const Rect whole = framed(laidOut, margins);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(MonitorFromPoint({whole.left, whole.top}, MONITOR_DEFAULTTOPRIMARY), &screen);
    const RECT& area = screen.rcWork;
    const Rect kept = framed(opening(laidOut, margins, {area.left, area.top, width(area), height(area)}), margins);
    if (kept != Rect{outer.left, outer.top, width(outer), height(outer)})
        SetWindowPos(hwnd_, nullptr, kept.left, kept.top, kept.width, kept.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return window ? window->message(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Window::message(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle && handle(message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0)  // menus and accelerators have no control; their commands are the owner's
            command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        // Labels are opaque in the window's colour, or show the face through; their text in the colour of
        // button text.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        if (!layout_.opaqueLabels) {
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        SetBkColor(dc, GetSysColor(COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_CLOSE:
        // The handler may destroy this very object, so nothing of it is touched afterwards.
        if (closed) {
            auto handler = closed;
            handler();
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus))
                focus_ = focus;
            return 0;
        } else {
            HWND target = focus_ && IsWindow(focus_) && IsWindowVisible(focus_) ? focus_ : firstTabStop();
            if (target) {
                SetFocus(target);
                return 0;
            }
        }
        break;
    case WM_NEXTDLGCTL: {
        // IsDialogMessage asks for this on Tab; a plain window has to move the focus itself.
        HWND next = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0);
        if (next) {
            SetFocus(next);
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        const RECT r = frame(dpi_);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, width(r), height(r),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        relayout();
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace trempal::win32
