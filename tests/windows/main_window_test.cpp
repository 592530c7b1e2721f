// The Win32 windows under Wine: built from the same layout and menu tables as the Qt ones, keys through the real
// accelerator table and dialog keys, the timer, the boxes modal to every window, and the record windows' lives.
#include "rules/field.h"
#include "window/win32/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Both strings are UTF-8. The text comes from the box's Static child that has a caption; if there
// were several, the last one enumerated would stay.
struct SeenBox {
    std::string title, text;
};

// Answers the program's message boxes with OK a moment after they open, and remembers them.
class BoxAnswerer {
public:
    // A timer without a window calls its callback from whichever loop dispatches this thread's
    // messages. A message box runs such a loop itself, so the callback gets its turn while the
    // test is still blocked inside the call that opened the box.
    BoxAnswerer() : timer_(SetTimer(nullptr, 0, 10, answer)) { current = this; }
    // The timer is stopped first, because its callback dereferences current.
    ~BoxAnswerer()
    {
        KillTimer(nullptr, timer_);
        current = nullptr;
    }

    // In the order the boxes were answered; tests count the entries to prove that no further box
    // appeared.
    std::vector<SeenBox> seen;
    // Called once per box, after it is recorded and before OK is posted, so the box is still open.
    // Left empty, it is skipped.
    std::function<void(const SeenBox&)> whileOpen;

private:
    // Looks through the thread's top-level windows at each tick. The lambdas serve as plain C
    // callbacks and cannot capture, so the outer one reaches the object through current and the
    // inner one gets its result slot through LPARAM.
    static void CALLBACK answer(HWND, UINT, UINT_PTR, DWORD)
    {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND box, LPARAM) -> BOOL {
                wchar_t kind[16];
                // "#32770" is the system's window class for dialogs, message boxes included. The
                // property marks a box already handled: OK is only posted, so another tick may
                // find the same box still open and would otherwise record it twice. Returning TRUE
                // goes on to the next window.
                if (!IsWindowVisible(box) || !GetClassNameW(box, kind, 16) || std::wstring_view(kind) != L"#32770" ||
                    GetPropW(box, L"answered"))
                    return TRUE;
                // Marked before whileOpen runs, since a callback that dispatches messages could
                // let the timer in again for the same box.
                SetPropW(box, L"answered", box);
                SeenBox seen{text(box), {}};
                EnumChildWindows(
                    box,
                    [](HWND child, LPARAM found) -> BOOL {
                        wchar_t kind[16];
                        if (GetClassNameW(child, kind, 16) && std::wstring_view(kind) == L"Static" &&
                            GetWindowTextLengthW(child) > 0)
                            reinterpret_cast<SeenBox*>(found)->text = text(child);
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&seen));
                current->seen.push_back(seen);
                if (current->whileOpen)
                    current->whileOpen(seen);
                // Posted rather than sent, so the box closes from its own loop after this
                // enumeration has returned.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return TRUE;
            },
            0);
    }

    // A timer callback carries no pointer of the caller's, hence the static one. It holds one
    // object, so only one BoxAnswerer may live at a time.
    static inline BoxAnswerer* current = nullptr;
    UINT_PTR timer_;

public:
    // The buffer has one place more than the reported length for the terminator, and the resize
    // cuts it to what was really copied. A window without text gives an empty string.
    static std::string text(HWND window)
    {
        std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        s.resize(static_cast<std::size_t>(GetWindowTextW(window, s.data(), static_cast<int>(s.size()))));
        return utf8(s);
    }
};

class Win32Window : public ::testing::Test {
protected:
    // The members are already built when this body runs: the folder is cleared with the window in
    // place, then the messages queued by its creation are delivered, so a test starts with an
    // empty queue.
    Win32Window()
    {
        fs::remove_all(folder);
        pump();
    }
    ~Win32Window() override { fs::remove_all(folder); }

    // The process id keeps test programs running side by side apart. Tests within one process
    // share the folder, so it is removed both before and after each.
    static fs::path testFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        return fs::path(temp) / ("trempal-window-" + std::to_string(GetCurrentProcessId()));
    }

    // Delivers what is queued as the message loop would, until the queue is empty or the program has ended.
    void pump()
    {
        MSG msg;
        // finished() is asked before each message is taken, so nothing queued behind an exit is
        // delivered.
        while (!window.finished() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            window.deliver(msg);
    }
    // A key press as the keyboard would queue it, with Ctrl held or not.
    void key(HWND target, WPARAM virtualKey, bool ctrl = false)
    {
        // Ctrl is not part of a WM_KEYDOWN message; accelerator translation reads it from the
        // thread's key state. The high bit, 0x80, means held down, and it must stay set until
        // pump() has delivered the key. It is cleared afterwards so that the next key is a plain
        // one.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
        pump();
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    void key(WPARAM virtualKey, bool ctrl = false) { key(main(), virtualKey, ctrl); }

    HWND main() { return window.field().hwnd(); }
    HWND control(std::string_view name) { return window.field().control(name); }
    // These two are references into the running program, so a test can set up a position directly.
    // The real windows follow at the next refresh.
    GameState& state() { return window.program().game.state; }
    GameWindow& values() { return window.program().game.window; }
    // Read in binary so that line ends compare exactly; "(missing)" tells an absent file from an
    // empty one.
    std::string file(const char* name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
    }
    // Puts the mines on 0, away from the cells the tests step on, so that a step costs no life and
    // the count of mines nearby is predictable.
    void clearMines()
    {
        for (auto mine : kMines)
            state().*mine = 0;
    }
    // GetWindowRect answers in screen coordinates, while the layout table counts from the parent's
    // client area. Passing 2 points converts both corners of the rectangle.
    static RECT place(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: the window width 6030 gives 402.
    // MulDiv rounds to the nearest, so a top of 1025 gives 68.
    static int px(Twips t) { return MulDiv(t, static_cast<int>(GetDpiForSystem()), 1440); }
    // Reads the control's own style bit. IsWindowVisible would also depend on whether its parents
    // are visible.
    static bool shown(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

    // The order of these members matters: window uses folder, and being declared last it is
    // destroyed first, while boxes can still answer.
    fs::path folder = testFolder();
    BoxAnswerer boxes;
    // Both the new and the old record folder lie inside the test's own, so the player's real
    // records are neither read nor changed. The code page is fixed at 1252 whatever the system's
    // is.
    MainWindow window{Win32Platform(folder.wstring(), (folder / "old").wstring(), 1252)};
};

TEST_F(Win32Window, EveryControlStandsWhereTheTableSaysInTheTablesStackingOrder)
{
    RECT client;
    GetClientRect(main(), &client);
    POINT origin{0, 0};
    ClientToScreen(main(), &origin);
    EXPECT_EQ(client.right, px(kGameWindow.width));
    EXPECT_EQ(client.bottom, px(kGameWindow.height));
    EXPECT_EQ(origin.x, px(kGameWindow.screenLeft));
    EXPECT_EQ(origin.y, px(kGameWindow.screenTop));
    EXPECT_EQ(BoxAnswerer::text(main()), "Тремпаль  v.2.0");
    const LONG style = GetWindowLongW(main(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one beneath it, so the table's first
    // row must be on top and the field picture, its last, at the bottom. Ending at null proves
    // there are no children beyond the table.
    HWND above = GetWindow(main(), GW_CHILD);
    for (const auto& row : kGameControls) {
        SCOPED_TRACE(std::string(row.name));
        HWND h = control(row.name);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h, above) << "stacked out of the table's order";
        above = GetWindow(h, GW_HWNDNEXT);
        const RECT r = place(h);
        EXPECT_EQ(r.left, px(row.left));
        EXPECT_EQ(r.top, px(row.top));
        EXPECT_EQ(r.right - r.left, px(row.width));
        EXPECT_EQ(r.bottom - r.top, px(row.height));
        EXPECT_EQ(shown(h), row.name == "Image1");  // the empty grid alone at start
        if (std::holds_alternative<Label GameWindow::*>(row.control)) {
            EXPECT_EQ(BoxAnswerer::text(h), row.text);
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof font, &font);
            EXPECT_EQ(std::wstring_view(font.lfFaceName), L"MS Sans Serif");
            // A negative lfHeight asks for a character height without internal leading. Points are
            // 1/72 inch; doubling them and dividing by 144 keeps half points, so 13.5 points at 96
            // dpi would be 27 * 96 / 144 = 18 pixels.
            EXPECT_EQ(font.lfHeight, -MulDiv(static_cast<int>(row.font.points * 2), GetDpiForSystem(), 144));
            EXPECT_EQ(font.lfWeight, FW_BOLD);
            EXPECT_EQ(font.lfItalic != 0, row.font.italic);
            EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);
        }
    }
    EXPECT_EQ(above, nullptr);
}

TEST_F(Win32Window, TheMenuIsTheMenuTableWithItsCaptionsAndShortcuts)
{
    HMENU bar = GetMenu(main());
    // Reads by position, since submenu entries have no command id to look up. The tab in a string
    // divides the caption from the shortcut, and the spaces before it belong to the table's
    // caption.
    const auto caption = [](HMENU menu, int i) {
        wchar_t s[64];
        GetMenuStringW(menu, static_cast<UINT>(i), s, 64, MF_BYPOSITION);
        return utf8(s);
    };
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(caption(bar, 0), "Меню");
    EXPECT_EQ(caption(bar, 1), "Справка");
    HMENU menu = GetSubMenu(bar, 0), help = GetSubMenu(bar, 1);
    EXPECT_EQ(caption(menu, 0), "Новая игра                \tF2");
    EXPECT_EQ(caption(menu, 1), "Таблица победителя");
    EXPECT_EQ(caption(menu, 2), "Выход\tCtrl+Q");
    EXPECT_EQ(caption(GetSubMenu(menu, 1), 0), "Посмотреть таблицу");
    EXPECT_EQ(caption(GetSubMenu(menu, 1), 1), "Создать новую");
    EXPECT_EQ(caption(help, 0), "Помощь           \tF1");
    EXPECT_EQ(caption(help, 1), "О программе...");
}

// The count of boxes tells a step from a shortcut: with no lives left each step opens one. F1
// belongs to an item without a command, so it must open none, yet must not pass through as a step
// either.
TEST_F(Win32Window, ShortcutsChooseTheirItemsAndRaiseNoStep)
{
    // Before a new game there are no lives, so a step would end in the game over box.
    key(VK_F1);
    EXPECT_TRUE(boxes.seen.empty());
    key('Q');
    EXPECT_THAT(boxes.seen, ::testing::SizeIs(1)) << "a plain Q is a step";
    key(VK_F2);
    EXPECT_EQ(state().lives, 5);
    EXPECT_TRUE(shown(control("igrok")));
    EXPECT_EQ(BoxAnswerer::text(control("Label2")), "1");
    clearMines();  // a mine drawn on the start cell would take a life at a step in place
    // A bare Ctrl is a key press like any other, as in the Qt build; the Q that follows is the exit.
    key(VK_CONTROL, true);
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(boxes.seen.size(), 1u);
    key('Q', true);
    EXPECT_TRUE(window.finished());
}

TEST_F(Win32Window, ArrowsMoveTheSmileyAndTheExitStartsTheTimerUntilItsTickCompletesTheLevel)
{
    key(VK_F2);
    clearMines();
    key(VK_RIGHT);
    EXPECT_EQ(place(control("igrok")).left, px(playerPlace(2).left));
    EXPECT_EQ(BoxAnswerer::text(control("rmin")), "Нет");
    EXPECT_FALSE(window.timerRunning());

    // The smiley's picture is its position for the rules, so moving it to cell 48 is enough to
    // make the next step right land on the exit.
    values().igrok.left = playerPlace(48).left;
    values().igrok.top = playerPlace(48).top;
    key(VK_RIGHT);
    EXPECT_TRUE(window.timerRunning());
    // Waits for the level to change, for about a second at least before giving up. The box that
    // the tick opens runs its own loop inside pump(), which returns once BoxAnswerer has pressed
    // OK.
    for (int i = 0; i < 200 && state().level == 1; ++i) {
        Sleep(5);
        pump();
    }
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Выход");
    EXPECT_EQ(boxes.seen[0].text, "Уровень пройден!");
    EXPECT_EQ(state().level, 2);
    EXPECT_EQ(BoxAnswerer::text(control("Label2")), "2");
    EXPECT_EQ(place(control("igrok")).left, px(playerPlace(1).left));
    for (int i = 0; i < 20 && window.timerRunning(); ++i) {
        Sleep(15);
        pump();
    }
    EXPECT_FALSE(window.timerRunning()) << "the first tick off the exit stops the timer";
}

TEST_F(Win32Window, ADoubleClickOnTheExitPictureShowsTheMines)
{
    key(VK_F2);
    // Gives the mines separate cells, 10, 11 and so on, so that their pictures do not coincide.
    for (std::size_t i = 0; i < std::size(kMines); ++i)
        state().*kMines[i] = static_cast<std::int16_t>(10 + i);
    placeMinePictures(state(), values());
    window.refresh();
    // Sent, not posted, so the handler has finished before the pictures are checked.
    SendMessageW(control("exit1"), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    for (const auto& row : kGameControls) {
        if (row.picture == Asset::Mine) {
            EXPECT_TRUE(shown(control(row.name))) << row.name;
        }
    }
}

TEST_F(Win32Window, ARecordOpensPobedaWithTheFocusInTheNameBoxWhereEnterStoresNothing)
{
    // The comma makes the folder before the stream opens its file, and the temporary stream closes
    // at the end of the statement, so the table is on disk before the key is pressed.
    std::ofstream((fs::create_directories(folder / "old"), folder / "old" / "rec.txt")) << "-1\r\n";
    key(VK_RIGHT);  // a game over at level 0 beats the old table's -1
    ASSERT_NE(window.recordEntry(), nullptr);
    HWND tabl = window.recordEntry()->hwnd();
    EXPECT_TRUE(IsWindowVisible(tabl));
    EXPECT_EQ(BoxAnswerer::text(tabl), "Победа");
    HWND name = window.recordEntry()->control("Text1"), ok = window.recordEntry()->control("Command1");
    // The focus is only settled once the activation messages have been handled, hence the pump
    // before GetFocus.
    SetForegroundWindow(tabl);
    pump();
    EXPECT_EQ(GetFocus(), name);

    SetWindowTextW(name, L"Tester");
    // Neither Enter nor Escape may act as a button here: the file stays missing and the window
    // stays open. Only Tab leaves the box, for the OK button.
    key(name, VK_RETURN);
    key(name, VK_ESCAPE);
    EXPECT_EQ(file("rec.txt"), "(missing)");
    EXPECT_TRUE(IsWindowVisible(tabl));
    key(name, VK_TAB);
    EXPECT_EQ(GetFocus(), ok);

    SendMessageW(ok, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(file("rec.txt"), "0\r\n");
    EXPECT_EQ(file("reco.txt"), "Tester\r\n");
    EXPECT_FALSE(IsWindowVisible(tabl));
    EXPECT_EQ(window.recordEntry()->hwnd(), tabl) << "OK hides the window and keeps it";
}

TEST_F(Win32Window, APastedNameStaysOnOneLine)
{
    // Offers the record straight to the records code, without playing a game; refresh() then makes
    // the real window.
    window.program().records.offerRecord(3);
    window.refresh();
    ASSERT_NE(window.recordEntry(), nullptr);
    HWND name = window.recordEntry()->control("Text1");
    const std::wstring pasted = L"Вася\r\nПетя";
    ASSERT_TRUE(OpenClipboard(main()));
    EmptyClipboard();
    // The clipboard takes movable global memory, and CF_UNICODETEXT must end in a null, hence the
    // extra character. Once SetClipboardData succeeds the system owns the block, so it is not
    // freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    std::copy_n(pasted.c_str(), pasted.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SendMessageW(name, WM_PASTE, 0, 0);
    // Read from the program's side, not from the edit control: this is the text that would be
    // stored, so the paste must have reached it already.
    const std::string typed = window.program().records.tabl.window->Text1.text;
    EXPECT_THAT(typed, ::testing::StartsWith("Вася"));
    EXPECT_EQ(typed.find_first_of("\r\n"), std::string::npos) << typed;
}

TEST_F(Win32Window, ACyrillicNameOnAWesternCodePageIsStoredAsUtf8ReadBackAndShown)
{
    std::ofstream((fs::create_directories(folder / "old"), folder / "old" / "rec.txt")) << "-1\r\n";
    key(VK_RIGHT);
    ASSERT_NE(window.recordEntry(), nullptr);
    SetWindowTextW(window.recordEntry()->control("Text1"), L"Вася");
    SendMessageW(window.recordEntry()->control("Command1"), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(boxes.seen.size(), 1u) << "only the game over's box, no warning";
    EXPECT_FALSE(IsWindowVisible(window.recordEntry()->hwnd()));
    // The three bytes in front are the UTF-8 mark. They tell a reader that the name is not in the
    // code page, and the label below must show the name without them.
    EXPECT_EQ(file("reco.txt"), "\xEF\xBB\xBF" "Вася\r\n") << "code page 1252 has no Cyrillic letters";
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_NE(window.winnerView(), nullptr);
    EXPECT_EQ(BoxAnswerer::text(window.winnerView()->control("Label1")), "Вася");
}

TEST_F(Win32Window, TheCloseBoxOfARecordWindowDestroysItAndTheNextUseMakesItAfresh)
{
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_NE(window.winnerView(), nullptr);
    EXPECT_EQ(BoxAnswerer::text(window.winnerView()->hwnd()), "Победитель");
    EXPECT_EQ(BoxAnswerer::text(window.winnerView()->control("Label2")), "1");
    // Closing drops both the native window and the program's record of it, unlike the button at
    // the end of this test, which only hides the window.
    SendMessageW(window.winnerView()->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.winnerView(), nullptr);
    EXPECT_FALSE(window.program().records.tabl2.window.has_value());

    // Resetting works with no record window open. It writes level 1 and a single space as the
    // name, not an empty line.
    window.program().run(Command::ResetTable);
    EXPECT_EQ(file("rec.txt"), "1\r\n");
    EXPECT_EQ(file("reco.txt"), " \r\n");
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_NE(window.winnerView(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window.winnerView()->hwnd()));
    SendMessageW(window.winnerView()->control("Command1"), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(window.winnerView()->hwnd()));
}

// The close box only sets the finished state, which stops pump() as well; the native window lives
// on until the fixture destroys its MainWindow.
TEST_F(Win32Window, TheMainWindowsCloseBoxEndsTheProgram)
{
    SendMessageW(main(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window.finished());
    EXPECT_TRUE(IsWindow(main())) << "no window is asked to close: the program leaves its loop";
}

}  // namespace
}  // namespace trempal::win32
