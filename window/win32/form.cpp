// The top-level windows of the program: one window class, each window placed from its layout at its screen's
// dots per inch, focus kept as a dialog keeps it, and the fonts and pictures its controls show.
#include "window/win32/form.h"

#include "window/win32/resources.h"

#include <algorithm>
#include <optional>

namespace trempal::win32 {
namespace {

constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;  // a close box, and nothing to maximise or minimise

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

constexpr WORD kFirstId = 100;  // clear of IDOK and IDCANCEL, which Enter and Esc raise

// The alternatives of a control's value, in the order ControlValue lists them.
constexpr std::size_t kLabel = 0, kPicture = 1, kTextBox = 2, kButton = 3;

std::string text(HWND h)
{
    std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
    return utf8(s);
}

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

// A single-line edit control keeps only the first line of a paste; this one takes every line, as one.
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

void pasteAsOneLine(HWND edit)
{
    SetPropW(edit, kEditProcedure, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oneLineEdit));
}

void setShown(HWND h, bool visible)
{
    if (((GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0) != visible)
        ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
}

// Pictures are opaque and move at run time, and so a window with pictures is painted only around its controls.
bool showsPictures(std::span<const ControlValue> values)
{
    return std::any_of(values.begin(), values.end(), [](const ControlValue& v) { return v.index() == kPicture; });
}

// The child window of one row, of the kind its value holds, hidden for a label or a picture until its value shows it.
HWND make(const ControlValue& value, int id, HWND parent, bool opaqueLabels)
{
    const wchar_t* kind = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS, extended = 0;
    std::wstring caption;
    switch (value.index()) {
    case kLabel:
        // One line, cut at the right edge: a long caption is never wrapped onto a half-shown second line. A
        // caption, a typed name above all, has no access keys.
        style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        // A label the face shows through draws where the one above it lies, too.
        if (!opaqueLabels)
            style &= ~WS_CLIPSIBLINGS;
        break;
    case kPicture: style |= SS_BITMAP | SS_NOTIFY; break;  // each picture takes the mouse over it, as a shown control does
    case kTextBox:
        kind = L"EDIT";
        style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | WS_VISIBLE;
        extended = WS_EX_CLIENTEDGE;
        break;
    case kButton:
        kind = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON | WS_VISIBLE;  // not the default button: Enter in the text box stores nothing
        caption = wide(std::get<const Button*>(value)->caption);
        break;
    }
    HWND h = CreateWindowExW(extended, kind, caption.c_str(), style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (value.index() == kTextBox) {
        SendMessageW(h, EM_SETLIMITTEXT, 0, 0);  // no limit but the control's own
        pasteAsOneLine(h);
    }
    return h;
}

}  // namespace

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
    // The bitmap at its own size: LoadImageW asked for another size smooths it.
    HBITMAP own = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                  MAKEINTRESOURCEW(ids[static_cast<int>(asset)]), IMAGE_BITMAP, 0, 0,
                                                  LR_DEFAULTCOLOR));
    BITMAP size{};
    GetObjectW(own, sizeof size, &size);
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldFrom = SelectObject(from, own), oldTo = SelectObject(to, scaled);
    // Nearest neighbour: each pixel of the bitmap a block of screen pixels, with no colour it does not have.
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    DeleteObject(own);
    return scaled;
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
    const RECT laidOut{outer.left + dx, outer.top + dy, outer.right + dx + dw, outer.bottom + dy + dh};
    // Then onto the work area of the screen its corner falls on, should the laid-out place be off it.
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(MonitorFromPoint({laidOut.left, laidOut.top}, MONITOR_DEFAULTTOPRIMARY), &screen);
    const RECT& area = screen.rcWork;
    const ScreenRect kept = keptWithin({laidOut.left, laidOut.top, width(laidOut), height(laidOut)},
                                       {area.left, area.top, width(area), height(area)});
    if (kept.left != outer.left || kept.top != outer.top || kept.width != width(outer) || kept.height != height(outer))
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

Form::Form(WindowId id, std::span<const ControlValue> values, Accessible& accessible, HMENU menu)
    : Window(windowLayout(id), menu, showsPictures(values)), id_(id), accessible_(accessible)
{
    const WindowLayout& window = windowLayout(id);
    for (std::size_t i = 0; i < values.size(); ++i) {
        HWND made = make(values[i], kFirstId + static_cast<int>(i), hwnd(), window.opaqueLabels);
        controls_.push_back({&window.controls[i], made, values[i].index(), {}});
        if (!window.controls[i].accessibleName.empty())
            accessible_.name(made, accessibleName(window.controls[i], {}));
    }
    if (window.dialog)
        accessible_.dialog(hwnd());
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (window.controls[i].number && nextOnLine(window.controls, i) < controls_.size())
            controls_[i].follower = &controls_[nextOnLine(window.controls, i)];
    // Each goes to the bottom in turn, so the table's first row ends on top and first in the tab order.
    for (const Control& c : controls_)
        SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (const auto* picture = std::get_if<const Picture*>(&values[i])) {
            controls_[i].left = (*picture)->left;
            controls_[i].top = (*picture)->top;
        }
    relayout();
    update(values);
    closed = [this] {
        if (deliver)
            deliver(event::Closed{id_});
    };
}

Form::~Form()
{
    for (const Control& c : controls_)
        accessible_.forget(c.hwnd);
    accessible_.forget(hwnd());
    destroy();
    clearResources();
}

void Form::update(std::span<const ControlValue> values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto* value) { set(controls_[i], *value); }, values[i]);
}

// A number's label grows right to show the whole number, and the control after it on its line moves as far.
void Form::fitNumber(const Control& c)
{
    HDC dc = GetDC(c.hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(dc, c.caption.c_str(), static_cast<int>(c.caption.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
    const int laidOut = px(c.row->width, dpi());
    const int grown = std::max(0, static_cast<int>(text.cx) - laidOut);
    SetWindowPos(c.hwnd, nullptr, 0, 0, laidOut + grown, height(c),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.follower)
        SetWindowPos(c.follower->hwnd, nullptr, px(c.follower->row->left, dpi()) + grown,
                     px(c.follower->row->top, dpi()), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::height(const Control& c) const
{
    const int laidOut = px(c.row->height, dpi());
    if (c.kind != kLabel)
        return laidOut;
    // The record windows' words are laid out 255 twips high in a 12-point font, which fits at 96 dots per inch
    // only because each of its ascent and descent rounds down there; at 144 and more its line is a pixel or two
    // taller, and the label grows down to show the whole line.
    HDC dc = GetDC(c.hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICW line{};
    GetTextMetricsW(dc, &line);
    SelectObject(dc, old);
    ReleaseDC(c.hwnd, dc);
    return std::max(laidOut, static_cast<int>(line.tmHeight));
}

void Form::relayout()
{
    // The old fonts and pictures go once the controls hold the new ones.
    std::vector<std::pair<FontSpec, HFONT>> oldFonts = std::move(fonts_);
    std::vector<HBITMAP> oldBitmaps = std::move(bitmaps_);
    fonts_.clear();
    bitmaps_.clear();
    for (Control& c : controls_) {
        const ControlRow& row = *c.row;
        int left = px(row.left, dpi()), top = px(row.top, dpi());
        if (row.font.points > 0)
            SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(row.font)), TRUE);
        const int width = px(row.width, dpi()), height = Form::height(c);
        if (c.kind == kPicture) {
            bitmaps_.push_back(loadPicture(row.picture, width, height));
            SendMessageW(c.hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmaps_.back()));
            left = px(c.left, dpi());
            top = px(c.top, dpi());
        }
        SetWindowPos(c.hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const Control& c : controls_)
        if (c.row->number)
            fitNumber(c);
    for (const auto& [style, f] : oldFonts)
        DeleteObject(f);
    for (HBITMAP b : oldBitmaps)
        DeleteObject(b);
}

void Form::command(WORD id, WORD code)
{
    if (id < kFirstId || id >= kFirstId + controls_.size() || !deliver)
        return;
    const std::size_t index = id - kFirstId;
    const Control& c = controls_[index];
    if (c.kind == kTextBox && code == EN_CHANGE)
        deliver(event::Typed{text(c.hwnd)});
    else if (c.kind == kButton && code == BN_CLICKED)
        deliver(event::Click{id_});
    else if (c.kind == kPicture && code == STN_DBLCLK)
        deliver(event::DoubleClick{static_cast<GameControl>(index)});
}

HWND Form::firstTabStop() const
{
    for (const Control& c : controls_)
        if ((GetWindowLongW(c.hwnd, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE))
            return c.hwnd;
    return nullptr;
}

void Form::set(Control& c, const Label& label)
{
    std::wstring caption = wide(label.caption);
    if (caption != c.caption) {
        SetWindowTextW(c.hwnd, caption.c_str());
        c.caption = std::move(caption);
        if (c.row->number)
            fitNumber(c);
        if (!c.row->accessibleName.empty())
            accessible_.name(c.hwnd, accessibleName(*c.row, label.caption));
        // A text box is named by the label before it. The system finds that label by the stacking order; it is
        // said outright too, so the name holds wherever a screen reader looks.
        if (const Control* box = &c + 1; box < controls_.data() + controls_.size() && box->kind == kTextBox)
            accessible_.name(box->hwnd, accessibleName(*c.row, label.caption));
        if (!windowLayout(id_).opaqueLabels)
            repaintUnder(c.hwnd);  // a label without a background does not wipe its old caption
    }
    setShown(c.hwnd, label.visible);
}

void Form::repaintUnder(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(hwnd(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form::set(Control& c, const Picture& picture)
{
    if (picture.left != c.left || picture.top != c.top) {
        SetWindowPos(c.hwnd, nullptr, px(picture.left, dpi()), px(picture.top, dpi()), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        c.left = picture.left;
        c.top = picture.top;
    }
    setShown(c.hwnd, picture.visible);
}

void Form::set(Control& c, const TextBox& box)
{
    // Only a change: setting the same text again would move the caret and raise EN_CHANGE for nothing.
    if (text(c.hwnd) != box.text)
        SetWindowTextW(c.hwnd, wide(box.text).c_str());
}

HFONT Form::font(FontSpec style)
{
    for (const auto& [s, f] : fonts_)
        if (s.points == style.points && s.italic == style.italic)
            return f;
    fonts_.emplace_back(style, makeFont(style, dpi()));
    return fonts_.back().second;
}

void Form::clearResources()
{
    for (const auto& [s, f] : fonts_)
        DeleteObject(f);
    for (HBITMAP b : bitmaps_)
        DeleteObject(b);
    fonts_.clear();
    bitmaps_.clear();
}

}  // namespace trempal::win32
