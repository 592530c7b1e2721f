// The Win32 side of the game: the menu and accelerators from the menu table, keys, the timer, the record windows
// made on first use and destroyed by their close box, and the message loop that ends at the exit command.
#include "window/win32/main_window.h"

#include <string>
#include <vector>

namespace trempal::win32 {
namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr WORD kFirstMenuId = 1000;  // the menu table's row i has the command number kFirstMenuId + i

// A shortcut of the menu table ("F2", "Ctrl+Q") as an accelerator for its item.
ACCEL accelerator(std::string_view shortcut, WORD id)
{
    BYTE flags = FVIRTKEY;
    if (shortcut.starts_with("Ctrl+")) {
        flags |= FCONTROL;
        shortcut.remove_prefix(5);
    }
    const WORD key = shortcut.size() > 1 && shortcut[0] == 'F'
                         ? static_cast<WORD>(VK_F1 + std::stoi(std::string(shortcut.substr(1))) - 1)
                         : static_cast<WORD>(shortcut[0]);
    return {flags, key, id};
}

HMENU buildMenu(std::vector<ACCEL>& accelerators)
{
    HMENU bar = CreateMenu();
    std::vector<std::pair<std::string_view, HMENU>> lists{{"", bar}};
    for (std::size_t i = 0; i < std::size(kMenu); ++i) {
        const MenuItem& item = kMenu[i];
        HMENU parent = bar;
        for (const auto& [name, list] : lists)
            if (name == item.parent)
                parent = list;
        if (!item.command && item.shortcut.empty()) {
            HMENU list = CreatePopupMenu();
            AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(list), wide(item.caption).c_str());
            lists.emplace_back(item.name, list);
            continue;
        }
        const auto id = static_cast<WORD>(kFirstMenuId + i);
        std::wstring caption = wide(item.caption);
        if (!item.shortcut.empty()) {
            caption += L'\t' + wide(item.shortcut);
            accelerators.push_back(accelerator(item.shortcut, id));
        }
        AppendMenuW(parent, MF_STRING, id, caption.c_str());
    }
    return bar;
}

}  // namespace

MainWindow::MainWindow(Win32Platform platform) : platform_(std::move(platform))
{
    std::vector<ACCEL> keys;
    HMENU menu = buildMenu(keys);
    accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    form_ = std::make_unique<Form<GameWindow>>(program_.game.window, kGameWindow, kGameControls, menu);
    form_->handle = [this](UINT m, WPARAM w, LPARAM l) { return message(m, w, l); };
    // Closing the main window ends the program, with the record windows, like the exit command.
    form_->closed = [this] { finish(); };
    form_->doubleClicked = [this](std::string_view name) {
        if (name == "exit1") {
            program_.showAllMines();
            refresh();
        }
    };
    platform_.boxOwner = form_->hwnd();
    platform_.beforeModal = [this] { refresh(); };
    refresh();
    form_->show(true);
}

MainWindow::~MainWindow()
{
    KillTimer(form_->hwnd(), kTimerId);
    winnerView_.reset();
    recordEntry_.reset();
    form_.reset();
    DestroyAcceleratorTable(accelerators_);
}

int MainWindow::run()
{
    MSG msg;
    while (!finished_ && GetMessageW(&msg, nullptr, 0, 0) > 0)
        deliver(msg);
    return 0;
}

void MainWindow::deliver(MSG& msg)
{
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // The shortcuts belong to the main window, as its menu does; a shortcut raises no key-down.
    if (root && root == form_->hwnd() && TranslateAcceleratorW(root, accelerators_, &msg))
        return;
    // Tab moves between the controls of a record window; Enter and Esc there reach no button.
    if (root && ((recordEntry_ && root == recordEntry_->hwnd()) || (winnerView_ && root == winnerView_->hwnd())) &&
        IsDialogMessageW(root, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool MainWindow::message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        program_.keyDown(static_cast<int>(wParam));
        refresh();
        return true;
    case WM_SYSKEYDOWN:
        // The system still gets these, to open the menu on F10 or close on Alt+F4. Alt+F4 is the system's
        // shortcut, so like the menu's own it raises no step: the window closes at once, whatever the game.
        if (!(wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))) {
            program_.keyDown(static_cast<int>(wParam));
            refresh();
        }
        return false;
    case WM_TIMER:
        if (wParam != kTimerId)
            return false;
        tick(program_.game);
        refresh();
        return true;
    case WM_COMMAND:
        if (lParam != 0 || LOWORD(wParam) < kFirstMenuId || LOWORD(wParam) >= kFirstMenuId + std::size(kMenu))
            return false;
        if (const auto c = kMenu[LOWORD(wParam) - kFirstMenuId].command)
            command(*c);
        return true;
    default: return false;
    }
}

void MainWindow::command(Command c)
{
    if (c == Command::Exit) {
        finish();
        return;
    }
    program_.run(c);
    refresh();
}

void MainWindow::finish()
{
    // Straight out of the message loop: no window is asked to close, so no further handler runs.
    finished_ = true;
    PostQuitMessage(0);
}

template <class W, std::size_t N>
void MainWindow::refresh(SecondaryWindow<W>& holder, std::unique_ptr<Form<W>>& form, const WindowLayout& layout,
                         const ControlLayout<W> (&rows)[N], void (RecordWindows::*ok)())
{
    if (!holder.window) {
        form.reset();
        return;
    }
    if (!form) {
        form = std::make_unique<Form<W>>(*holder.window, layout, rows);
        form->clicked = [this, ok](std::string_view) {
            (program_.records.*ok)();
            refresh();
        };
        // Its close box destroys the window and runs nothing of the game: the next use makes it afresh.
        form->closed = [&holder, &form] {
            form.reset();
            holder = {};
        };
    }
    form->sync();
    form->show(holder.visible);
    if (holder.toFront) {
        SetForegroundWindow(form->hwnd());
        holder.toFront = false;
    }
}

void MainWindow::refresh()
{
    form_->sync();
    refresh(program_.records.tabl, recordEntry_, kRecordEntryWindow, kRecordEntryControls, &RecordWindows::storeRecord);
    refresh(program_.records.tabl2, winnerView_, kWinnerViewWindow, kWinnerViewControls, &RecordWindows::hideWinner);
    const bool wanted = program_.game.window.Timer1.enabled;
    if (wanted != timerRunning_) {
        if (wanted)
            SetTimer(form_->hwnd(), kTimerId, Timer::intervalMs, nullptr);
        else
            KillTimer(form_->hwnd(), kTimerId);
        timerRunning_ = wanted;
    }
}

}  // namespace trempal::win32
