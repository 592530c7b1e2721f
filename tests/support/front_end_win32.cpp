// The front-end driver over the Win32 windows under Wine: keys and clicks queued as the keyboard and the mouse queue
// them, what the controls show read back from the system.
#include "support/front_end_win32.h"

#include "core/text.h"
#include "tests/win32/pixels.h"
#include "tests/win32/table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace trempal::testing {

namespace fs = std::filesystem;

std::string windowText(HWND window)
{
    // One more than the length leaves room for the terminator, and the second resize cuts to what
    // was really copied: a caption of 4 characters gets a buffer of 5 and ends up 4 long. The
    // reported length may also be larger than the real one, which the same cut takes care of.
    std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(window, s.data(), static_cast<int>(s.size()))));
    return utf8(s);
}

// A message box blocks its caller in a message loop of its own, so it has to be answered from
// inside that loop; a thread timer is dispatched there too. The callbacks receive no object
// pointer, hence the static current, which allows one answerer at a time.
BoxAnswerer::BoxAnswerer() : timer_(SetTimer(nullptr, 0, 10, answer)) { current = this; }

BoxAnswerer::~BoxAnswerer()
{
    KillTimer(nullptr, timer_);
    current = nullptr;
}

// Runs on each tick and passes the top-level windows of this thread to look().
void CALLBACK BoxAnswerer::answer(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), look, 0); }

// Records a newly opened message box and arranges for its OK. TRUE goes back on each path, so the
// enumeration carries on to the other windows.
BOOL CALLBACK BoxAnswerer::look(HWND box, LPARAM)
{
    wchar_t kind[16];
    // #32770 is the system's class for dialogs, message boxes among them. The property marks a box
    // already dealt with, as the timer finds the same box again while it stays open.
    if (!current || !IsWindowVisible(box) || !GetClassNameW(box, kind, 16) || std::wstring_view(kind) != L"#32770" ||
        GetPropW(box, L"answered"))
        return TRUE;
    // Marked before whileOpen runs: if that callback handles messages, the timer can enter look()
    // again, and the box would be recorded twice.
    SetPropW(box, L"answered", box);
    // Besides the text, this notes the box's owner and whether the main window was disabled at
    // that moment, which is how a modal box shows; neither can be read once the box has closed.
    SeenBox seen{{{}, windowText(box), BoxStyle{}}, GetWindow(box, GW_OWNER), !IsWindowEnabled(current->mainWindow)};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            wchar_t kind[16];
            if (!GetClassNameW(child, kind, 16) || std::wstring_view(kind) != L"Static")
                return TRUE;
            // The callback is a plain function pointer and cannot capture, so the record comes in
            // through the LPARAM.
            Box& box = reinterpret_cast<SeenBox*>(found)->box;
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                // The style as the box shows it: the system's own icon for it.
                const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                // LoadIconW hands out the same shared handle for a system icon each time, so
                // comparing handles is enough. Another icon leaves the style at its default.
                if (icon == LoadIconW(nullptr, IDI_EXCLAMATION))
                    box.style = BoxStyle::Warning;
                else if (icon == LoadIconW(nullptr, IDI_INFORMATION))
                    box.style = BoxStyle::Information;
            } else if (GetWindowTextLengthW(child) > 0) {
                box.text = windowText(child);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // Recorded before the callback runs, so the callback already finds this box in boxes().
    current->seen.push_back(seen);
    if (current->whileOpen)
        current->whileOpen(seen.box);
    if (current->holdFor == 0) {
        // Posted, not sent, so the box closes from its own loop after this enumeration has
        // finished. IDOK in a WM_COMMAND is what pressing OK produces.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    } else {
        // This timer belongs to the box and is dispatched by the box's loop, so the wait does not
        // block the program. Windows timers repeat, and killing it at the first tick makes it fire
        // once.
        SetTimer(box, 1, current->holdFor, [](HWND open, UINT, UINT_PTR id, DWORD) {
            KillTimer(open, id);
            PostMessageW(open, WM_COMMAND, IDOK, 0);
        });
    }
    return TRUE;
}

namespace {

fs::path testFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs that run side by side apart: process 1234 gets
    // trempal-window-1234.
    return fs::path(temp) / ("trempal-window-" + std::to_string(GetCurrentProcessId()));
}

RECT clientPlace(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // parent coordinates in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

Image imageOf(const win32::Pixels& p)
{
    Image out{p.width, p.height, {}};
    for (COLORREF c : p.rgb)
        out.rgb.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    return out;
}

// A key press as the keyboard would queue it, with Ctrl held or not.
void post(HWND target, WPARAM virtualKey, bool ctrl, LPARAM flags = 1)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // A posted key does not change the thread's key state, yet GetKeyState reads Ctrl from there,
    // so it is set by hand; 0x80 is the bit for a key held down. It has to stay until the message
    // has been dispatched.
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(target, WM_KEYDOWN, virtualKey, flags);
}

// Called after the queue has been pumped, so that Ctrl does not count as held for whatever the
// test does next.
void releaseCtrl()
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

}  // namespace

FrontEnd::Parts::Parts() : folder(testFolder()), table(tableIn(folder, tableCodePage))
{
    // Clears what a former process with the same id may have left, before the session starts and
    // can read it. Removing a folder that is not there is no error.
    fs::remove_all(folder);
    screen.deliver = [this](const Event& e) {
        if (!filter || filter(e))
            session.handle(e);
    };
    session.start();
    boxes.mainWindow = hwnd(WindowId::Game);
    // Handles what the start has queued, so that a test begins with an empty queue.
    pump();
}

FrontEnd::Parts::~Parts() { fs::remove_all(folder); }

void FrontEnd::Parts::pump()
{
    MSG msg;
    // Stops when the queue is empty, without waiting for more. finished() is asked before each
    // message, so nothing further is dispatched once the program has ended.
    while (!screen.finished() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        screen.dispatch(msg);
}

FrontEnd::FrontEnd() : parts_(std::make_unique<Parts>()) {}
FrontEnd::~FrontEnd() = default;

Session& FrontEnd::session() { return parts_->session; }

std::vector<Box> FrontEnd::boxes()
{
    // Keeps the box alone; the owner and the modality in SeenBox stay behind in parts_.
    std::vector<Box> out;
    for (const SeenBox& seen : parts_->boxes.seen)
        out.push_back(seen.box);
    return out;
}

void FrontEnd::whileOpen(std::function<void(const Box&)> run) { parts_->boxes.whileOpen = std::move(run); }
// Zero answers a box as soon as it is seen. This is separate from the whileOpen callback, so both
// can be in force together.
void FrontEnd::holdBoxesOpen(int ms) { parts_->boxes.holdFor = static_cast<UINT>(ms); }
bool FrontEnd::timerRunning()
{
    // A running timer has a tick waiting for the main window once its interval has passed; the system makes it
    // when the queue is looked at.
    Sleep(3 * Timer::intervalMs);
    MSG tick;
    // PM_NOREMOVE leaves the tick in the queue, so asking does not take it from the game and the
    // next pump delivers it.
    return PeekMessageW(&tick, parts_->hwnd(WindowId::Game), WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
}
void FrontEnd::filterEvents(std::function<bool(const Event&)> filter) { parts_->filter = std::move(filter); }

std::string FrontEnd::file(std::string_view name)
{
    // Binary mode keeps line ends as they are on disk; a file that cannot be opened gives the
    // marker, an empty one an empty string.
    std::ifstream in(parts_->folder / std::string(name), std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
}

void FrontEnd::put(std::string_view name, std::string_view bytes)
{
    // The constructor removed the folder, so it may not exist yet when a test puts its first file.
    fs::create_directories(parts_->folder);
    std::ofstream(parts_->folder / std::string(name), std::ios::binary) << bytes;
}

void FrontEnd::key(int virtualKey, bool ctrl)
{
    HWND main = parts_->hwnd(WindowId::Game);
    if (virtualKey == vk::Menu) {
        // Alt is a system key.
        PostMessageW(main, WM_SYSKEYDOWN, vk::Menu, 1 | (KF_ALTDOWN << 16));
    } else {
        // Ctrl goes down as a key of its own before the other one, as on a keyboard: key('Z',
        // true) queues Ctrl and then Z. The check on vk::Control keeps Ctrl itself from being
        // queued twice.
        if (ctrl && virtualKey != vk::Control)
            post(main, vk::Control, true);
        post(main, static_cast<WPARAM>(virtualKey), ctrl);
    }
    // Ctrl may be released only after this: the handlers look at the key state while the messages
    // are dispatched, not when they are posted.
    parts_->pump();
    releaseCtrl();
}

void FrontEnd::key(Control in, int virtualKey, bool keypad)
{
    // Enter of the keypad is Enter with the extended-key bit. A button is pressed as the key goes up.
    const LPARAM flags = keypad ? 1 | (KF_EXTENDED << 16) : 1;
    post(parts_->control(in), static_cast<WPARAM>(virtualKey), false, flags);
    // The KF_ flags are defined for the high word, hence the shift by 16. A key going up reports
    // that it was down before (KF_REPEAT) and is now being released (KF_UP); the low word is the
    // repeat count of 1.
    PostMessageW(parts_->control(in), WM_KEYUP, static_cast<WPARAM>(virtualKey), flags | ((KF_REPEAT | KF_UP) << 16));
    parts_->pump();
}

void FrontEnd::choose(std::string_view item)
{
    // The menu holds the table's rows depth first, as they are listed.
    std::size_t row = 0;
    // An unknown name leaves row at the size of the table, a position that a menu of exactly those
    // rows does not reach, so find() returns 0.
    while (row < std::size(kMenu) && kMenu[row].name != item)
        ++row;
    std::size_t seen = 0;
    const std::function<UINT(HMENU)> find = [&](HMENU menu) -> UINT {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // Counts the item itself before going into its submenu. With A holding B, C and E, and
            // C holding D, the numbers are A 0, B 1, C 2, D 3, E 4, and row 3 ends at D.
            if (seen++ == row)
                return GetMenuItemID(menu, i);
            if (HMENU list = GetSubMenu(menu, i))
                if (const UINT id = find(list); id != 0)
                    return id;
        }
        return 0;
    };
    const UINT id = find(GetMenu(parts_->hwnd(WindowId::Game)));
    // GetMenuItemID gives -1 for an item that opens a submenu, so naming one of those fails like
    // an unknown name.
    if (id == 0 || id == static_cast<UINT>(-1)) {
        ADD_FAILURE() << "no menu item " << item;
        return;
    }
    PostMessageW(parts_->hwnd(WindowId::Game), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    parts_->pump();
}

void FrontEnd::menuByKeys(const std::vector<int>& keys)
{
    HWND main = parts_->hwnd(WindowId::Game);
    // Should the menu never take the keys, its loop is ended rather than the test hung.
    const UINT_PTR guard = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    // As the keyboard queues them: F10 is a system key, and the open menu takes the keys that follow it.
    PostMessageW(main, WM_SYSKEYDOWN, vk::F10, 1);
    PostMessageW(main, WM_SYSKEYUP, vk::F10, 1 | ((KF_REPEAT | KF_UP) << 16));
    // The keys are queued before anything is dispatched, because F10 enters the system's own menu
    // loop, which returns only when the menu closes. That loop takes these messages from the queue
    // itself.
    for (int k : keys)
        PostMessageW(main, WM_KEYDOWN, static_cast<WPARAM>(k), 1);
    parts_->pump();
    // Thread timers repeat, so without this the guard would go on firing and could end a menu
    // opened later.
    KillTimer(nullptr, guard);
}

void FrontEnd::click(Control button)
{
    // BM_CLICK makes the button go through press and release itself, and has been handled by the
    // time SendMessageW returns.
    SendMessageW(parts_->control(button), BM_CLICK, 0, 0);
    parts_->pump();
}

void FrontEnd::doubleClick(Control picture, MouseButton button)
{
    const UINT message = button == MouseButton::Left    ? WM_LBUTTONDBLCLK
                         : button == MouseButton::Right ? WM_RBUTTONDBLCLK
                                                        : WM_MBUTTONDBLCLK;
    const WPARAM held = button == MouseButton::Left ? MK_LBUTTON : button == MouseButton::Right ? MK_RBUTTON : MK_MBUTTON;
    // Sends the double-click message straight to the control, without the presses and releases
    // around it. The point (5, 5) is in the control's own coordinates, and held names the button
    // as down, as a real mouse message does.
    SendMessageW(parts_->control(picture), message, held, MAKELPARAM(5, 5));
    parts_->pump();
}

void FrontEnd::type(Control box, std::string_view text)
{
    // Sends characters, not keys, one per UTF-16 unit, so the text does not depend on a keyboard
    // layout.
    for (wchar_t c : wide(text))
        PostMessageW(parts_->control(box), WM_CHAR, c, 1);
    parts_->pump();
}

void FrontEnd::paste(Control box, std::size_t from, std::size_t to, std::string_view text)
{
    HWND edit = parts_->control(box);
    // An end of -1 extends the selection to the end of the text, which is what npos asks for here.
    SendMessageW(edit, EM_SETSEL, from, to == std::string::npos ? -1 : static_cast<LPARAM>(to));
    const std::wstring pasted = wide(text);
    // ASSERT_TRUE leaves the function on failure, so nothing is pasted if another program holds
    // the clipboard.
    ASSERT_TRUE(OpenClipboard(parts_->hwnd(WindowId::Game)));
    EmptyClipboard();
    // The clipboard wants movable memory, and CF_UNICODETEXT must end in a null, hence the one
    // extra character.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    std::copy_n(pasted.c_str(), pasted.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    // From here the system owns the memory, so it must not be freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    // Has to come before WM_PASTE, as the text box opens the clipboard itself.
    CloseClipboard();
    SendMessageW(edit, WM_PASTE, 0, 0);
    parts_->pump();
}

std::size_t FrontEnd::caret(Control box)
{
    DWORD end = 0;
    SendMessageW(parts_->control(box), EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
    // The end of the selection, which is the caret's place when nothing is selected.
    return end;
}

void FrontEnd::close(WindowId window)
{
    SendMessageW(parts_->hwnd(window), WM_CLOSE, 0, 0);
    parts_->pump();
}

bool FrontEnd::endsTheProgram(const std::function<void()>& how)
{
    how();
    parts_->pump();
    // The pump stops as soon as the program has finished, so this tells a program that ended from
    // one whose queue merely ran dry.
    return parts_->screen.finished();
}

void FrontEnd::activate(WindowId window)
{
    SetForegroundWindow(parts_->hwnd(window));
    parts_->pump();
}

std::optional<WindowId> FrontEnd::active()
{
    for (WindowId w : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView})
        if (exists(w) && GetActiveWindow() == parts_->hwnd(w) && GetForegroundWindow() == parts_->hwnd(w))
            return w;
    return std::nullopt;
}

std::optional<Control> FrontEnd::focus()
{
    HWND focused = GetFocus();
    for (WindowId w : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView})
        if (exists(w))
            for (std::size_t i = 0; i < windowLayout(w).controls.size(); ++i)
                if (parts_->control({w, i}) == focused)
                    return Control{w, i};
    return std::nullopt;
}

void FrontEnd::wait(int ms)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, or 32 ms.
    for (const DWORD start = GetTickCount(); GetTickCount() - start < static_cast<DWORD>(ms);) {
        Sleep(5);
        parts_->pump();
    }
}

bool FrontEnd::waitFor(const std::function<bool()>& done, int ms)
{
    // The condition is tested before the time, so one that already holds succeeds even with ms at
    // 0, and one that comes true during the last sleep still counts.
    for (const DWORD start = GetTickCount(); !done(); Sleep(5)) {
        if (GetTickCount() - start >= static_cast<DWORD>(ms))
            return false;
        parts_->pump();
    }
    return true;
}

int FrontEnd::dotsPerInch() { return static_cast<int>(GetDpiForSystem()); }
bool FrontEnd::exists(WindowId window) { return parts_->screen.form(window) != nullptr; }
bool FrontEnd::visible(WindowId window) { return IsWindowVisible(parts_->hwnd(window)); }
std::string FrontEnd::title(WindowId window) { return windowText(parts_->hwnd(window)); }

Rect FrontEnd::client(WindowId window)
{
    HWND h = parts_->hwnd(window);
    RECT client;
    GetClientRect(h, &client);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height; the
    // place on the screen comes from the converted origin.
    return {origin.x, origin.y, client.right, client.bottom};
}

bool FrontEnd::onlyClosable(WindowId window)
{
    const LONG style = GetWindowLongW(parts_->hwnd(window), GWL_STYLE);
    // WS_SYSMENU brings the close button, and the missing WS_THICKFRAME means the border cannot be
    // dragged.
    return (style & WS_SYSMENU) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

std::vector<std::size_t> FrontEnd::stacking(WindowId window)
{
    std::vector<std::size_t> order;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the list runs from
    // front to back.
    for (HWND h = GetWindow(parts_->hwnd(window), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        for (std::size_t i = 0; i < windowLayout(window).controls.size(); ++i)
            if (parts_->control({window, i}) == h)
                order.push_back(i);
    return order;
}

std::vector<std::string> FrontEnd::menuItems()
{
    // A caption holds its shortcut after a tab.
    const auto item = [](HMENU menu, int i) {
        wchar_t s[64];
        GetMenuStringW(menu, static_cast<UINT>(i), s, 64, MF_BYPOSITION);
        std::string caption = utf8(s);
        const std::size_t tab = caption.find('\t');
        // "New\tF2" becomes "New|F2", and a caption without a tab becomes "New|".
        return tab == std::string::npos ? caption + "|" : caption.replace(tab, 1, "|");
    };
    std::vector<std::string> items;
    HMENU bar = GetMenu(parts_->hwnd(WindowId::Game));
    for (int t = 0; t < GetMenuItemCount(bar); ++t) {
        const std::string top = item(bar, t);
        // Takes off the bar that item() adds, as entries of the menu bar are listed by caption
        // alone.
        items.push_back(top.substr(0, top.size() - 1));
        HMENU list = GetSubMenu(bar, t);
        for (int i = 0; i < GetMenuItemCount(list); ++i) {
            items.push_back(item(list, i));
            if (HMENU sub = GetSubMenu(list, i))
                for (int j = 0; j < GetMenuItemCount(sub); ++j)
                    items.push_back(item(sub, j));
        }
    }
    return items;
}

// Looks at the control's own style bit, since IsWindowVisible would also say no whenever the
// parent is hidden.
bool FrontEnd::visible(Control c) { return (GetWindowLongW(parts_->control(c), GWL_STYLE) & WS_VISIBLE) != 0; }

Rect FrontEnd::rect(Control c)
{
    const RECT r = clientPlace(parts_->control(c));
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string FrontEnd::text(Control c) { return windowText(parts_->control(c)); }

FrontEnd::Size FrontEnd::textSize(Control c)
{
    HWND h = parts_->control(c);
    HDC dc = GetDC(h);
    // A fresh device context holds the system font, so the control's own has to be selected before
    // measuring; the old one goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
    const std::wstring caption = wide(windowText(h));
    RECT needed{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and widens the rectangle to fit the text. DT_NOPREFIX counts an
    // ampersand as a character like any other.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return {needed.right, needed.bottom};
}

int FrontEnd::lineHeight(Control c)
{
    HWND h = parts_->control(c);
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
    TEXTMETRICW line{};
    GetTextMetricsW(dc, &line);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return line.tmHeight;
}

std::string FrontEnd::accessibleName(Control c)
{
    HWND h = parts_->control(c);
    // A name the program has set for the control takes precedence; the system is asked only when
    // there is none.
    if (const auto& said = parts_->annotations.said[h].name)
        return *said;
    // What the system itself reads: a caption, or the label before a text box.
    IAccessible* object = nullptr;
    // __uuidof, not IID_IAccessible: MinGW's oleacc and uuid libraries both define that one, and both are linked.
    if (FAILED(AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        ADD_FAILURE() << "no accessible object";
        return {};
    }
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string read;
    // get_accName returns S_FALSE for an object without a name, so S_OK is compared exactly; read
    // then stays empty.
    if (object->get_accName(self, &name) == S_OK && name)
        read = utf8(std::wstring_view(name, SysStringLen(name)));
    // The caller owns the string it was given, and SysFreeString accepts null, so this holds for
    // the path without a name too.
    SysFreeString(name);
    object->Release();
    return read;
}

std::string FrontEnd::accessibleText(Control c)
{
    return parts_->annotations.said[parts_->control(c)].value.value_or("");
}

std::string FrontEnd::description(WindowId window)
{
    return parts_->annotations.said[parts_->hwnd(window)].description.value_or("");
}

bool FrontEnd::readAsDialog(WindowId window)
{
    return parts_->annotations.said[parts_->hwnd(window)].role == ROLE_SYSTEM_DIALOG;
}

Image FrontEnd::shown(Control label)
{
    HWND h = parts_->control(label);
    HWND form = GetParent(h);
    RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);  // what waits to be drawn, no more
    const RECT r = clientPlace(h);
    // The whole form is taken and the label's rectangle cut out of it, so whatever overlaps the
    // label is in the picture as well.
    const win32::Pixels window = win32::drawn(form);
    win32::Pixels part{r.right - r.left, r.bottom - r.top, {}};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            part.rgb.push_back(window.at(x, y));
    return imageOf(part);
}

Image FrontEnd::drawnAlone(Control label)
{
    // As a static control draws its caption, on the window's face.
    HWND h = parts_->control(label);
    return imageOf(win32::painted(h, [h](HDC memory, HDC, RECT r) {
        // The background is filled first, since the text below is drawn transparently and leaves
        // the pixels around its letters as they are.
        FillRect(memory, &r, GetSysColorBrush(COLOR_3DFACE));
        HGDIOBJ oldFont = SelectObject(memory, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, GetSysColor(COLOR_BTNTEXT));
        const std::wstring caption = wide(windowText(h));
        DrawTextW(memory, caption.c_str(), -1, &r, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(memory, oldFont);
    }));
}

}  // namespace trempal::testing
