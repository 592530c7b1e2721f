// The top-level windows of the program: one window class, each window placed from its layout at its screen's
// dots per inch, focus kept as a dialog keeps it, and the fonts and pictures its controls show.
#include "window/win32/form.h"

#include "window/win32/resources.h"

#include <optional>

namespace trempal::win32 {
namespace {

constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;  // a close box, and nothing to maximise or minimise

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

constexpr wchar_t kEditProcedure[] = L"TrempalEditProcedure";

std::optional<std::wstring> clipboardText(HWND owner)
{
    std::optional<std::wstring> text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

LRESULT CALLBACK oneLineEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(edit, kEditProcedure));
    if (message == WM_PASTE) {
        if (const auto pasted = clipboardText(edit)) {
            const std::wstring line = wide(pastedLine(utf8(*pasted)));
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
        }
        return 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(edit, kEditProcedure);
    }
    return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

void pasteAsOneLine(HWND edit)
{
    SetPropW(edit, kEditProcedure, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oneLineEdit));
}

HFONT makeFont(FontSpec style, UINT dpi)
{
    // "MS Sans Serif" is a bitmap face at a few sizes; Windows (since 2000) has its outline version under this
    // name, which draws every size, weight and slant as laid out, at any dots per inch.
    static constexpr wchar_t kOutlineFace[] = L"Microsoft Sans Serif";
    // Point sizes come in halves (13.5), so the height is worked out in half points.
    const int height = -MulDiv(static_cast<int>(style.points * 2 + 0.5), static_cast<int>(dpi), 2 * 72);
    return CreateFontW(height, 0, 0, 0, FW_BOLD, style.italic, FALSE, FALSE, RUSSIAN_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kOutlineFace);
}

HBITMAP loadPicture(Asset asset, int width, int height)
{
    static constexpr int ids[] = {0, IDB_FIELD, IDB_PLAYER, IDB_MINE, IDB_EXIT};
    return static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ids[static_cast<int>(asset)]),
                                           IMAGE_BITMAP, width, height, LR_DEFAULTCOLOR));
}

Window::Window(const WindowLayout& layout, HMENU menu, bool clipControls)
    : layout_(layout), hasMenu_(menu != nullptr)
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

void Window::show(bool visible)
{
    if ((IsWindowVisible(hwnd_) != FALSE) != visible)
        ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

RECT Window::frame(UINT dpi) const
{
    const int left = px(layout_.screenLeft, dpi), top = px(layout_.screenTop, dpi);
    RECT r{left, top, left + px(layout_.width, dpi), top + px(layout_.height, dpi)};
    AdjustWindowRectExForDpi(&r, kStyle, hasMenu_, 0, dpi);
    return r;
}

void Window::fitClientArea()
{
    const RECT wanted = frame(dpi_);
    SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, width(wanted), height(wanted),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto a second line is not in AdjustWindowRectEx's sums: measure and correct once.
    RECT client, outer;
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &outer);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    const int dx = px(layout_.screenLeft, dpi_) - origin.x, dy = px(layout_.screenTop, dpi_) - origin.y;
    const int dw = px(layout_.width, dpi_) - client.right, dh = px(layout_.height, dpi_) - client.bottom;
    if (dx || dy || dw || dh)
        SetWindowPos(hwnd_, nullptr, outer.left + dx, outer.top + dy, width(outer) + dw, height(outer) + dh,
                     SWP_NOZORDER | SWP_NOACTIVATE);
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
