// The Win32 side of the game's windows: the menu and accelerators from the menu table, the window messages turned
// into the game's events, and the windows made, shown and dropped as the game asks.
#include "window/win32/screen.h"

#include "core/text.h"
#include "window/model.h"

#include <array>
#include <vector>

namespace trempal::win32 {
namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr WORD kFirstMenuId = 1000;  // the menu table's row i has the command number kFirstMenuId + i

HMENU buildMenu(std::vector<ACCEL>& accelerators)
{
    HMENU bar = CreateMenu();
    const auto tree = menuTree();
    std::array<HMENU, std::size(kMenu)> lists{};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const MenuEntry& entry = tree[i];
        const MenuItem& item = *entry.item;
        HMENU parent = entry.parent ? lists[*entry.parent] : bar;
        if (item.opensList()) {
            lists[i] = CreatePopupMenu();
            AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(lists[i]), wide(item.caption).c_str());
            continue;
        }
        const auto id = static_cast<WORD>(kFirstMenuId + i);
        std::wstring caption = wide(item.caption);
        if (entry.shortcut.key) {
            caption += L'\t' + wide(item.shortcut);
            const BYTE flags = FVIRTKEY | (entry.shortcut.control ? FCONTROL : 0);
            accelerators.push_back({flags, static_cast<WORD>(entry.shortcut.key), id});
        }
        AppendMenuW(parent, MF_STRING, id, caption.c_str());
    }
    return bar;
}

// The key as the game takes it, with the shift keys held as it went down: GetKeyState reads them as of this
// message, not as the keyboard stands now, and a system key's own flag says whether Alt was held.
event::Key gameKey(WPARAM wParam, LPARAM lParam)
{
    return {static_cast<int>(wParam),
            {.control = GetKeyState(VK_CONTROL) < 0,
             .alt = (HIWORD(lParam) & KF_ALTDOWN) != 0,
             .windows = GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0}};
}

}  // namespace

Win32Screen::Win32Screen(Speech speech, Accessible accessible)
    : accessible_(std::move(accessible)), speech_(std::move(speech))
{
}

Win32Screen::~Win32Screen()
{
    if (Form* main = form(WindowId::Game))
        KillTimer(main->hwnd(), kTimerId);
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
}

int Win32Screen::run()
{
    MSG msg;
    while (!finished_ && GetMessageW(&msg, nullptr, 0, 0) > 0)
        dispatch(msg);
    return 0;
}

std::optional<WindowId> Win32Screen::windowOf(const MSG& msg)
{
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    for (WindowId window : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView})
        if (root && form(window) && form(window)->hwnd() == root)
            return window;
    return std::nullopt;
}

void Win32Screen::dispatch(MSG& msg)
{
    const std::optional<WindowId> window = windowOf(msg);
    // The shortcuts belong to the main window, as its menu does; a shortcut raises no key-down.
    if (window == WindowId::Game && TranslateAcceleratorW(form(*window)->hwnd(), accelerators_, &msg))
        return;
    if (window && window != WindowId::Game) {
        // Enter on a focused button presses it, as Space does. A plain window is no dialog, whose manager would
        // make the focused button the default; without that Enter would reach no button.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN &&
            (SendMessageW(msg.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
            SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
            return;
        }
        // Tab moves between the controls of a record window; Enter and Esc in its text box reach no button.
        if (IsDialogMessageW(form(*window)->hwnd(), &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Screen::send(const Event& event)
{
    if (deliver && !finished_)
        deliver(event);
}

bool Win32Screen::message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN: send(gameKey(wParam, lParam)); return true;
    case WM_SYSKEYDOWN:
        // The system still gets these, to open the menu on F10 or close on Alt+F4. Alt+F4 is the system's
        // shortcut, so like the menu's own it raises no step: the window closes at once, whatever the game.
        if (!(wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)))
            send(gameKey(wParam, lParam));
        return false;
    case WM_TIMER:
        if (wParam != kTimerId)
            return false;
        send(event::Tick{});
        return true;
    case WM_COMMAND:
        if (lParam != 0 || LOWORD(wParam) < kFirstMenuId || LOWORD(wParam) >= kFirstMenuId + std::size(kMenu))
            return false;
        if (const auto c = kMenu[LOWORD(wParam) - kFirstMenuId].command)
            send(event::Menu{*c});
        return true;
    default: return false;
    }
}

void Win32Screen::make(WindowId window, std::span<const ControlValue> values)
{
    // Measured from the corner of the monitor that shows the game, once there is a game to show.
    Point corner{0, 0};
    if (const Form* game = form(WindowId::Game)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(game->hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
        corner = {monitor.rcMonitor.left, monitor.rcMonitor.top};
    }
    std::unique_ptr<Form> made;
    if (window == WindowId::Game) {
        std::vector<ACCEL> keys;
        HMENU menu = buildMenu(keys);
        accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
        made = std::make_unique<Form>(window, values, accessible_, corner, menu);
        made->handle = [this](UINT m, WPARAM w, LPARAM l) { return message(m, w, l); };
    } else {
        made = std::make_unique<Form>(window, values, accessible_, corner);
    }
    made->deliver = [this](const Event& e) { send(e); };
    forms_[static_cast<std::size_t>(window)] = std::move(made);
}

void Win32Screen::destroy(WindowId window)
{
    // It may be the window whose close box is being handled right now: its handler touches nothing after this.
    forms_[static_cast<std::size_t>(window)].reset();
}

// The session makes every window before it asks anything of it.
void Win32Screen::update(WindowId window, std::span<const ControlValue> values) { form(window)->update(values); }

void Win32Screen::show(WindowId window, bool visible) { form(window)->show(visible); }

void Win32Screen::raise(WindowId window) { SetForegroundWindow(form(window)->hwnd()); }

void Win32Screen::runTimer(bool running)
{
    HWND main = form(WindowId::Game)->hwnd();
    if (running)
        SetTimer(main, kTimerId, Timer::intervalMs, nullptr);
    else
        KillTimer(main, kTimerId);
}

void Win32Screen::announce(std::string_view text) { speech_.say(form(WindowId::Game)->hwnd(), text); }

void Win32Screen::quit()
{
    // Straight out of the message loop: no window is asked to close, so no further handler runs.
    finished_ = true;
    PostQuitMessage(0);
}

}  // namespace trempal::win32
