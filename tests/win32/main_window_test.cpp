// The Win32 windows under Wine: built from the same layout and menu tables as the Qt ones, keys through the real
// accelerator table and dialog keys, the timer, the boxes modal to every window, and the record windows' lives.
#include "rules/field.h"
#include "session/session.h"
#include "tests/win32/table.h"
#include "core/text.h"
#include "tests/win32/pixels.h"
#include "window/win32/platform.h"
#include "window/win32/screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

struct SeenBox {
    std::string title, text;
    HWND owner = nullptr;
    bool mainHeld = false;  // the main window takes nothing while the box is up
    HICON icon = nullptr;   // as the box shows it
};

// Answers the program's message boxes with OK a moment after they open, and remembers them.
class BoxAnswerer {
public:
    BoxAnswerer() : timer_(SetTimer(nullptr, 0, 10, answer)) { current = this; }
    ~BoxAnswerer()
    {
        KillTimer(nullptr, timer_);
        current = nullptr;
    }

    std::vector<SeenBox> seen;
    std::function<void(const SeenBox&)> whileOpen;

private:
    static void CALLBACK answer(HWND, UINT, UINT_PTR, DWORD)
    {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND box, LPARAM) -> BOOL {
                wchar_t kind[16];
                if (!IsWindowVisible(box) || !GetClassNameW(box, kind, 16) || std::wstring_view(kind) != L"#32770" ||
                    GetPropW(box, L"answered"))
                    return TRUE;
                SetPropW(box, L"answered", box);
                SeenBox seen{text(box), {}, GetWindow(box, GW_OWNER), !IsWindowEnabled(mainWindow)};
                EnumChildWindows(
                    box,
                    [](HWND child, LPARAM found) -> BOOL {
                        wchar_t kind[16];
                        if (!GetClassNameW(child, kind, 16) || std::wstring_view(kind) != L"Static")
                            return TRUE;
                        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                            reinterpret_cast<SeenBox*>(found)->icon =
                                reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                        else if (GetWindowTextLengthW(child) > 0)
                            reinterpret_cast<SeenBox*>(found)->text = text(child);
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&seen));
                current->seen.push_back(seen);
                if (current->whileOpen)
                    current->whileOpen(seen);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return TRUE;
            },
            0);
    }

    static inline BoxAnswerer* current = nullptr;

public:
    static inline HWND mainWindow = nullptr;

private:
    UINT_PTR timer_;

public:
    static std::string text(HWND window)
    {
        std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        s.resize(static_cast<std::size_t>(GetWindowTextW(window, s.data(), static_cast<int>(s.size()))));
        return utf8(s);
    }
};

// The game as trempal.exe wires it, on a platform whose files live in a folder of the test's own.
class Win32Window : public ::testing::Test {
protected:
    Win32Window()
    {
        fs::remove_all(folder);
        screen.deliver = [this](const Event& e) { session.handle(e); };
        session.start();
        BoxAnswerer::mainWindow = main();
        pump();
    }
    ~Win32Window() override { fs::remove_all(folder); }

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
        while (!screen.finished() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            screen.dispatch(msg);
    }
    // A key press as the keyboard would queue it, with Ctrl held or not.
    void key(HWND target, WPARAM virtualKey, bool ctrl = false)
    {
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
    // A key pressed with Alt held, or Alt itself: the system's keys.
    void systemKey(WPARAM virtualKey)
    {
        PostMessageW(main(), WM_SYSKEYDOWN, virtualKey, 1 | (KF_ALTDOWN << 16));
        pump();
    }
    void doubleClick(UINT message, GameControl picture)
    {
        SendMessageW(control(picture), message, message == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0, MAKELPARAM(5, 5));
        pump();
    }
    void menu(Command command) { session.handle(event::Menu{command}); }
    // Whether the main window's timer runs: a few intervals on, a tick of it waits in the queue.
    bool ticking()
    {
        Sleep(3 * Timer::intervalMs);
        MSG msg;
        return PeekMessageW(&msg, main(), WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    }

    Form& game() { return *screen.form(WindowId::Game); }
    Form* recordEntry() { return screen.form(WindowId::RecordEntry); }
    Form* winnerView() { return screen.form(WindowId::WinnerView); }
    HWND main() { return game().hwnd(); }
    HWND control(GameControl id) { return game().control(id); }
    GameState& state() { return session.game().state; }
    GameWindow& values() { return session.game().window; }
    std::string file(const char* name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
    }
    static RECT place(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static int px(Twips t) { return MulDiv(t, static_cast<int>(GetDpiForSystem()), 1440); }
    static bool shown(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

    fs::path folder = testFolder();
    BoxAnswerer boxes;
    Win32Platform platform;
    RecordStore table = testing::tableIn(folder, 1252);
    Win32Screen screen;
    Session session{platform, table, screen};
};

// A label's font as the window asks GDI for it and as GDI gives it: an outline face (under Wine, the prefix's
// stand-in for it) at the laid-out size, bold, upright or italic, Cyrillic; and its caption within the label.
void expectLabelFontAndFit(HWND label, FontSpec laidOut)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    LOGFONTW asked{};
    GetObjectW(font, sizeof asked, &asked);
    const int em = MulDiv(static_cast<int>(laidOut.points * 2), static_cast<int>(GetDpiForSystem()), 144);
    EXPECT_EQ(std::wstring_view(asked.lfFaceName), L"Microsoft Sans Serif");
    EXPECT_EQ(asked.lfHeight, -em);

    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW got{};
    GetTextMetricsW(dc, &got);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    EXPECT_THAT(std::wstring(face), ::testing::AnyOf(L"Microsoft Sans Serif", L"Liberation Sans"));
    EXPECT_TRUE(got.tmPitchAndFamily & TMPF_TRUETYPE) << "a bitmap face draws only its own sizes";
    // Ascent and descent are rounded each to whole pixels, so the size drawn can be one pixel off the one asked.
    EXPECT_NEAR(got.tmHeight - got.tmInternalLeading, em, 1) << "the laid-out size";
    EXPECT_EQ(got.tmWeight, FW_BOLD);
    EXPECT_EQ(got.tmItalic != 0, laidOut.italic);
    EXPECT_EQ(got.tmCharSet, RUSSIAN_CHARSET);

    const std::wstring caption = wide(BoxAnswerer::text(label));
    RECT needed{0, 0, 0, 0}, client;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    GetClientRect(label, &client);
    EXPECT_LE(needed.right, client.right) << "«" << utf8(caption) << "» is cut at the right";
    EXPECT_LE(needed.bottom, client.bottom) << "«" << utf8(caption) << "» is cut at the bottom";
    SelectObject(dc, old);
    ReleaseDC(label, dc);
}

// The height of a line in the label's font.
int lineHeight(HWND label)
{
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW line{};
    GetTextMetricsW(dc, &line);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return line.tmHeight;
}

// A window as its layout table makes it: its client area's size and place on the screen, its caption and
// frame, and each control's place, size, stacking and font; and each label shows the caption a fresh window's
// values give it.
void expectBuiltAsLaidOut(const Form& form, WindowId id, std::span<const ControlValue> atStart)
{
    const WindowLayout& layout = windowLayout(id);
    ASSERT_EQ(layout.controls.size(), atStart.size());
    const auto px = [](Twips t) { return MulDiv(t, static_cast<int>(GetDpiForSystem()), 1440); };
    HWND window = form.hwnd();
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(client.right, px(layout.width));
    EXPECT_EQ(client.bottom, px(layout.height));
    EXPECT_EQ(origin.x, px(layout.screenLeft));
    EXPECT_EQ(origin.y, px(layout.screenTop));
    EXPECT_EQ(BoxAnswerer::text(window), layout.caption);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

    HWND above = GetWindow(window, GW_CHILD);
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlRow& row = layout.controls[i];
        SCOPED_TRACE(std::string(layout.caption) + ": " + std::string(row.name));
        HWND h = form.control(i);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h, above) << "stacked out of the table's order";
        above = GetWindow(h, GW_HWNDNEXT);
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, px(row.left));
        EXPECT_EQ(r.top, px(row.top));
        EXPECT_EQ(r.right - r.left, px(row.width));
        if (std::holds_alternative<const Label*>(atStart[i])) {
            EXPECT_EQ(r.bottom - r.top, std::max(px(row.height), lineHeight(h))) << "or its font's line, if taller";
        } else {
            EXPECT_EQ(r.bottom - r.top, px(row.height));
        }
        if (const auto* label = std::get_if<const Label*>(&atStart[i])) {
            EXPECT_EQ(BoxAnswerer::text(h), (*label)->caption);
            expectLabelFontAndFit(h, row.font);
        }
        if (const auto* button = std::get_if<const Button*>(&atStart[i])) {
            EXPECT_EQ(BoxAnswerer::text(h), (*button)->caption);
        }
        if (row.font.points > 0) {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof font, &font);
            EXPECT_EQ(font.lfHeight, -MulDiv(static_cast<int>(row.font.points * 2), GetDpiForSystem(), 144));
            EXPECT_EQ(font.lfWeight, FW_BOLD);
            EXPECT_EQ(font.lfItalic != 0, row.font.italic);
            EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);
        }
    }
    EXPECT_EQ(above, nullptr);
}

TEST_F(Win32Window, EveryControlStandsWhereTheTableSaysInTheTablesStackingOrder)
{
    expectBuiltAsLaidOut(game(), WindowId::Game, controls(GameWindow{}));
    for (std::size_t i = 0; i < std::size(kGameControls); ++i)
        EXPECT_EQ(shown(game().control(i)), static_cast<GameControl>(i) == GameControl::Image1)
            << kGameControls[i].name << ": the empty grid alone at start";
}

TEST_F(Win32Window, TheRecordWindowsStandWhereTheirTablesSayWithTheirFonts)
{
    session.records().offerRecord(3);
    menu(Command::WinnerView);
    ASSERT_NE(recordEntry(), nullptr);
    ASSERT_NE(winnerView(), nullptr);
    // Back to the caption it is made with, before the game over writes the level into it; a fresh table shows
    // an empty name and level 1, the winner view's captions at creation.
    session.records().tabl.window->Label2.caption = "1";
    session.present();
    expectBuiltAsLaidOut(*recordEntry(), WindowId::RecordEntry, controls(RecordEntryWindow{}));
    expectBuiltAsLaidOut(*winnerView(), WindowId::WinnerView, controls(WinnerViewWindow{}));
}

TEST_F(Win32Window, EveryCaptionOfAGameInPlayFitsItsLabel)
{
    key(VK_F2);
    for (const char* word : {"Есть", "Нет"}) {
        values().rmin.caption = word;
        values().life.caption = "5";
        values().Label2.caption = "99";
        session.present();
        const auto shownValues = controls(values());
        for (std::size_t i = 0; i < shownValues.size(); ++i)
            if (std::holds_alternative<const Label*>(shownValues[i])) {
                SCOPED_TRACE(std::string(kGameControls[i].name) + " «" + BoxAnswerer::text(game().control(i)) + "»");
                expectLabelFontAndFit(game().control(i), kGameControls[i].font);
            }
    }
}

TEST_F(Win32Window, TheMenuIsTheMenuTableWithItsCaptionsAndShortcuts)
{
    HMENU bar = GetMenu(main());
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

TEST_F(Win32Window, ShortcutsChooseTheirItemsAndRaiseNoStep)
{
    // Before a new game there are no lives, so a step would end in the game over box.
    key(VK_F1);
    EXPECT_TRUE(boxes.seen.empty());
    key('Q');
    EXPECT_THAT(boxes.seen, ::testing::SizeIs(1)) << "a plain Q is a step";
    key(VK_F2);
    EXPECT_EQ(state().lives, 5);
    EXPECT_TRUE(shown(control(GameControl::igrok)));
    EXPECT_EQ(BoxAnswerer::text(control(GameControl::Label2)), "1");
    state().mines = {};
    key(VK_CONTROL, true);
    key('Q', true);
    EXPECT_TRUE(screen.finished());
    EXPECT_EQ(boxes.seen.size(), 1u);
}

TEST_F(Win32Window, AltF4BeforeTheFirstNewGameEndsTheProgramWithNoBox)
{
    systemKey(VK_MENU);
    systemKey(VK_F4);
    EXPECT_TRUE(screen.finished()) << "the system got Alt+F4 and closed the window";
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(Win32Window, EveryKeyReachesTheGameAsItsVirtualKeyCodeButTheMenusShortcuts)
{
    std::vector<int> codes;
    screen.deliver = [&](const Event& e) {
        if (const auto* k = std::get_if<event::Key>(&e))
            codes.push_back(k->code);
        if (!std::holds_alternative<event::Menu>(e))
            session.handle(e);
    };
    for (WPARAM code : {VK_CONTROL, VK_LWIN, VK_RWIN, VK_SHIFT})
        key(code);
    systemKey(VK_MENU);
    key(VK_F1);
    key(VK_F2);
    key(VK_CONTROL, true);
    key('Q', true);
    key(VK_LEFT);
    // F1, F2 and the Q of Ctrl+Q are the menu's accelerators; Alt, a system key, reaches the game too.
    EXPECT_THAT(codes, ElementsAre(vk::Control, vk::LeftWindows, vk::RightWindows, vk::Shift, vk::Menu, vk::Control,
                                   vk::Left));
}

// Windows' layout switches, and X's as Wine hands them on (Alt+Shift as Alt, then Shift with Alt held): their keys
// go down in the window before the switch, and none of them is a step; nor is a key that an input method took.
TEST_F(Win32Window, ALayoutSwitchCostsNoLifeAndALoneShiftStillSteps)
{
    struct Press {
        UINT message;
        WPARAM key;
        BYTE held = 0;  // Ctrl or a Windows key, down meanwhile
    };
    const auto press = [&](const Press& p) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = p.held == VK_CONTROL ? 0x80 : 0;
        keys[VK_LWIN] = p.held == VK_LWIN ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(main(), p.message, p.key, p.message == WM_SYSKEYDOWN ? 1 | (KF_ALTDOWN << 16) : 1);
        pump();
        keys[VK_CONTROL] = keys[VK_LWIN] = 0;
        SetKeyboardState(keys);
    };
    const std::pair<const char*, std::vector<Press>> switches[] = {
        {"Alt+Shift", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_SHIFT}}},
        {"Ctrl+Shift", {{WM_KEYDOWN, VK_CONTROL, VK_CONTROL}, {WM_KEYDOWN, VK_SHIFT, VK_CONTROL}}},
        {"Windows+Space", {{WM_KEYDOWN, VK_LWIN, VK_LWIN}, {WM_KEYDOWN, VK_SPACE, VK_LWIN}}},
        {"a key an input method took", {{WM_KEYDOWN, VK_PROCESSKEY}}},
    };
    menu(Command::NewGame);
    state().mines = {0, 0, 0, 1, 0, 0, 0};  // on the start cell: a step in place costs a life
    for (const auto& [what, presses] : switches) {
        SCOPED_TRACE(what);
        for (const Press& p : presses)
            press(p);
        EXPECT_EQ(state().lives, 5);
        EXPECT_EQ(BoxAnswerer::text(control(GameControl::life)), "5");
    }
    press({WM_KEYDOWN, VK_SHIFT});
    EXPECT_EQ(state().lives, 4) << "Shift alone is a step in place, onto the mine";
}

TEST_F(Win32Window, F10OpensTheMenuWithoutAStepAndItsKeysChooseAnItem)
{
    // Should the menu never take the keys, its loop is ended rather than the test hung.
    const UINT_PTR guard = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    // As the keyboard queues them: F10 is a system key, and the open menu takes the keys that follow it.
    PostMessageW(main(), WM_SYSKEYDOWN, VK_F10, 1);
    PostMessageW(main(), WM_SYSKEYUP, VK_F10, 1 | ((KF_REPEAT | KF_UP) << 16));
    PostMessageW(main(), WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(main(), WM_KEYDOWN, VK_RETURN, 1);
    pump();
    KillTimer(nullptr, guard);
    EXPECT_TRUE(boxes.seen.empty()) << "a step before any new game would end in a game over";
    EXPECT_EQ(state().lives, 5) << "Меню → Новая игра";
    EXPECT_TRUE(shown(control(GameControl::igrok)));
}

TEST_F(Win32Window, ALoneAltHighlightsTheMenuBarWhichTakesTheKeysUntilEscOrASecondAlt)
{
    key(VK_F2);
    state().mines = {};
    // The menu bar's highlighted title, as Windows tells the window each time it changes; -1 once the menu closes.
    std::vector<int> highlighted;
    const auto inner = game().handle;
    game().handle = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MENUSELECT && HIWORD(wParam) == 0xFFFF && lParam == 0)
            highlighted.push_back(-1);
        else if (message == WM_MENUSELECT && reinterpret_cast<HMENU>(lParam) == GetMenu(main()))
            highlighted.push_back(HIWORD(wParam) & MF_HILITE ? LOWORD(wParam) : -1);
        return inner(message, wParam, lParam);
    };
    const auto alt = [&] {
        PostMessageW(main(), WM_SYSKEYDOWN, VK_MENU, 1 | (KF_ALTDOWN << 16));
        PostMessageW(main(), WM_SYSKEYUP, VK_MENU, 1 | ((KF_REPEAT | KF_UP) << 16));
    };
    const std::function<void()> giveBack[] = {
        [&] { PostMessageW(main(), WM_KEYDOWN, VK_ESCAPE, 1); },
        alt,
    };
    for (const auto& back : giveBack) {
        highlighted.clear();
        const int before = state().cell;
        // Should the menu never give the keys back, its loop is ended rather than the test hung.
        const UINT_PTR guard = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
        alt();
        PostMessageW(main(), WM_KEYDOWN, VK_RIGHT, 1);
        PostMessageW(main(), WM_KEYDOWN, VK_LEFT, 1);
        back();
        PostMessageW(main(), WM_KEYDOWN, VK_RIGHT, 1);
        pump();
        KillTimer(nullptr, guard);
        ASSERT_FALSE(highlighted.empty());
        EXPECT_EQ(highlighted.front(), 0) << "«Меню» first";
        EXPECT_NE(std::find(highlighted.begin(), highlighted.end(), 1), highlighted.end()) << "then «Справка»";
        EXPECT_EQ(highlighted.back(), -1) << "and nothing once the keys are given back";
        EXPECT_EQ(state().cell, before + 1) << "only the Right after them is a step";
    }
}

TEST_F(Win32Window, ArrowsMoveTheSmileyAndTheExitStartsTheTimerUntilItsTickCompletesTheLevel)
{
    key(VK_F2);
    state().mines = {};
    key(VK_RIGHT);
    EXPECT_EQ(place(control(GameControl::igrok)).left, px(playerPlace(2).left));
    EXPECT_EQ(BoxAnswerer::text(control(GameControl::rmin)), "Нет");
    EXPECT_FALSE(ticking());

    values().igrok.left = playerPlace(48).left;
    values().igrok.top = playerPlace(48).top;
    key(VK_RIGHT);
    EXPECT_TRUE(ticking());
    for (int i = 0; i < 200 && state().level == 1; ++i) {
        Sleep(5);
        pump();
    }
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Выход");
    EXPECT_EQ(boxes.seen[0].text, "Уровень пройден!");
    EXPECT_EQ(state().level, 2);
    EXPECT_EQ(BoxAnswerer::text(control(GameControl::Label2)), "2");
    EXPECT_EQ(place(control(GameControl::igrok)).left, px(playerPlace(1).left));
    for (int i = 0; i < 20 && ticking(); ++i)
        pump();
    EXPECT_FALSE(ticking()) << "the first tick off the exit stops the timer";
}

TEST_F(Win32Window, OnlyTheLeftButtonsDoubleClickOnAPictureReachesTheGame)
{
    std::vector<Event> delivered;
    screen.deliver = [&](const Event& e) {
        delivered.push_back(e);
        session.handle(e);
    };
    key(VK_F2);
    delivered.clear();
    doubleClick(WM_RBUTTONDBLCLK, GameControl::exit1);
    doubleClick(WM_MBUTTONDBLCLK, GameControl::exit1);
    EXPECT_TRUE(delivered.empty());
    doubleClick(WM_LBUTTONDBLCLK, GameControl::exit1);
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<event::DoubleClick>(delivered[0]));
    EXPECT_EQ(std::get<event::DoubleClick>(delivered[0]).control, GameControl::exit1);
}

// What a label's client area shows on the screen, as its window draws it with everything around it.
Pixels shownPixels(HWND label)
{
    HWND form = GetParent(label);
    RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);  // what waits to be drawn, no more
    RECT r;
    GetWindowRect(label, &r);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&r), 2);
    const Pixels window = drawn(form);
    Pixels out{r.right - r.left, r.bottom - r.top, {}};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.rgb.push_back(window.at(x, y));
    return out;
}

// The label's caption drawn alone, as a static control draws it, on the window's face.
Pixels drawnAlone(HWND label)
{
    return painted(label, [label](HDC memory, HDC, RECT r) {
        FillRect(memory, &r, GetSysColorBrush(COLOR_3DFACE));
        HGDIOBJ oldFont = SelectObject(memory, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, GetSysColor(COLOR_BTNTEXT));
        const std::wstring caption = wide(BoxAnswerer::text(label));
        DrawTextW(memory, caption.c_str(), -1, &r, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(memory, oldFont);
    });
}

TEST_F(Win32Window, EveryPixelOfARecordWindowsCaptionShowsWhateverLabelLiesOverIt)
{
    session.records().offerRecord(12);
    menu(Command::WinnerView);
    ASSERT_TRUE(recordEntry() && winnerView());
    pump();
    const auto expectWhole = [](HWND label, const char* name) {
        SCOPED_TRACE(name);
        const Pixels alone = drawnAlone(label), shown = shownPixels(label);
        ASSERT_EQ(alone.rgb.size(), shown.rgb.size());
        const COLORREF face = alone.rgb.back();
        int ink = 0, lost = 0;
        for (std::size_t i = 0; i < alone.rgb.size(); ++i) {
            if (alone.rgb[i] == face)
                continue;
            ++ink;
            lost += shown.rgb[i] != alone.rgb[i];
        }
        EXPECT_GT(ink, 50) << "the caption draws some text";
        EXPECT_EQ(lost, 0) << "of " << ink << " pixels of the text";
    };
    const std::pair<RecordEntryControl, const char*> entryLabels[] = {{RecordEntryControl::Label1, "Label1"},
                                                                      {RecordEntryControl::Label2, "Label2"},
                                                                      {RecordEntryControl::Label3, "Label3"},
                                                                      {RecordEntryControl::Label4, "Label4"}};
    for (const auto& [id, name] : entryLabels)
        expectWhole(recordEntry()->control(id), name);
    expectWhole(winnerView()->control(WinnerViewControl::Label2), "Label2");
    expectWhole(winnerView()->control(WinnerViewControl::Label3), "Label3");

    // A label without a background of its own must not keep its old caption under the new one.
    for (const char* level : {"88\r\n", "4\r\n"}) {
        fs::create_directories(folder);
        std::ofstream(folder / "rec.txt", std::ios::binary) << level;
        menu(Command::WinnerView);
        pump();
        HWND label = winnerView()->control(WinnerViewControl::Label2);
        const Pixels alone = drawnAlone(label), shown = shownPixels(label);
        int differing = 0;
        // The first and last columns lie under the neighbouring labels.
        for (int y = 0; y < alone.height; ++y)
            for (int x = 1; x + 1 < alone.width; ++x)
                differing += alone.at(x, y) != shown.at(x, y);
        EXPECT_EQ(differing, 0) << BoxAnswerer::text(label);
    }
}

TEST_F(Win32Window, ARecordOpensPobedaWithTheFocusInTheNameBoxWhereEnterStoresNothingAndEnterOnOkStores)
{
    std::ofstream((fs::create_directories(folder / "old"), folder / "old" / "rec.txt")) << "-1\r\n";
    key(VK_RIGHT);  // a game over at level 0 beats the old table's -1
    ASSERT_NE(recordEntry(), nullptr);
    HWND tabl = recordEntry()->hwnd();
    EXPECT_TRUE(IsWindowVisible(tabl));
    EXPECT_EQ(BoxAnswerer::text(tabl), "Победа");
    HWND name = recordEntry()->control(RecordEntryControl::Text1);
    HWND ok = recordEntry()->control(RecordEntryControl::Command1);
    SetForegroundWindow(tabl);
    pump();
    EXPECT_EQ(GetFocus(), name);

    SetWindowTextW(name, L"Tester");
    key(name, VK_RETURN);
    key(name, VK_ESCAPE);
    EXPECT_EQ(file("rec.txt"), "(missing)");
    EXPECT_TRUE(IsWindowVisible(tabl));
    key(name, VK_TAB);
    EXPECT_EQ(GetFocus(), ok);

    key(ok, VK_RETURN);  // Enter on the focused button presses it, as Space does
    EXPECT_EQ(file("rec.txt"), "0\r\n");
    EXPECT_EQ(file("reco.txt"), "Tester\r\n");
    EXPECT_FALSE(IsWindowVisible(tabl));
    EXPECT_EQ(recordEntry()->hwnd(), tabl) << "OK hides the window and keeps it";
}

TEST_F(Win32Window, APastedNameIsOneLineWithABlankForEachLineBreakOrControlAndNoneAtTheEnd)
{
    session.records().offerRecord(3);
    session.present();
    ASSERT_NE(recordEntry(), nullptr);
    HWND name = recordEntry()->control(RecordEntryControl::Text1);
    const auto paste = [&](const std::wstring& pasted) {
        ASSERT_TRUE(OpenClipboard(main()));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
        std::copy_n(pasted.c_str(), pasted.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
        SendMessageW(name, WM_PASTE, 0, 0);
    };
    const std::pair<std::wstring, std::string> cases[] = {
        {L"Вася\r\nПетя", "Вася Петя"},
        {L"Вася\nПетя\rИван", "Вася Петя Иван"},
        {L"Вася\r\n", "Вася"},
        {L"Вася\r\nПетя\r\n\r\n", "Вася Петя"},
        {L"Вася\tПетя\x7f\x85", "Вася Петя  "},  // a tab, DEL and a C1 control as UTF-16 has it
    };
    for (const auto& [pasted, kept] : cases) {
        SCOPED_TRACE(kept);
        SendMessageW(name, EM_SETSEL, 0, -1);  // over whatever stood there
        paste(pasted);
        EXPECT_EQ(session.records().tabl.window->Text1.text, kept);
        EXPECT_EQ(BoxAnswerer::text(name), kept);
    }
    // Into the middle of a name: the breaks that end the pasted text go, and the rest of the name follows.
    SetWindowTextW(name, L"АняБоря");
    SendMessageW(name, EM_SETSEL, 3, 3);
    paste(L"\r\nи\r\n");
    EXPECT_EQ(session.records().tabl.window->Text1.text, "Аня иБоря");
}

// Nor does a key: a control character typed (Ctrl+I is a tab, Ctrl+Backspace a DEL, Alt and the keypad any
// character) types nothing, and the edit control's own commands still work.
TEST_F(Win32Window, NoTypedControlCharacterReachesTheName)
{
    session.records().offerRecord(3);
    session.present();
    ASSERT_NE(recordEntry(), nullptr);
    HWND name = recordEntry()->control(RecordEntryControl::Text1);
    SetFocus(name);
    for (wchar_t c : std::wstring_view(L"a\tb\x02" L"c\x1b" L"d\x7f" L"e\x85" L"f\x0a" L"g\x0d" L"h\x00" L"i", 17)) {
        PostMessageW(name, WM_CHAR, c, 1);
        pump();
    }
    EXPECT_EQ(BoxAnswerer::text(name), "abcdefghi");
    EXPECT_EQ(session.records().tabl.window->Text1.text, "abcdefghi");
    PostMessageW(name, WM_CHAR, VK_BACK, 1);
    pump();
    EXPECT_EQ(BoxAnswerer::text(name), "abcdefgh") << "Backspace still deletes";
}

TEST_F(Win32Window, ACyrillicNameOnAWesternCodePageIsStoredAsUtf8ReadBackAndShown)
{
    std::ofstream((fs::create_directories(folder / "old"), folder / "old" / "rec.txt")) << "-1\r\n";
    key(VK_RIGHT);
    ASSERT_NE(recordEntry(), nullptr);
    SetWindowTextW(recordEntry()->control(RecordEntryControl::Text1), L"Вася");
    SendMessageW(recordEntry()->control(RecordEntryControl::Command1), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(boxes.seen.size(), 1u) << "only the game over's box, no warning";
    EXPECT_FALSE(IsWindowVisible(recordEntry()->hwnd()));
    EXPECT_EQ(file("reco.txt"), "\xEF\xBB\xBF" "Вася\r\n") << "code page 1252 has no Cyrillic letters";
    menu(Command::WinnerView);
    ASSERT_NE(winnerView(), nullptr);
    EXPECT_EQ(BoxAnswerer::text(winnerView()->control(WinnerViewControl::Label1)), "Вася");
}

TEST_F(Win32Window, AWarningRaisedFromPobedaIsOwnedByItAndHoldsEveryOtherWindow)
{
    // A level below any reached, and a folder where the name file should be: the store fails.
    std::ofstream((fs::create_directories(folder), folder / "rec.txt"), std::ios::binary) << "-1\r\n";
    fs::create_directories(folder / "reco.txt");
    key(VK_RIGHT);
    ASSERT_NE(recordEntry(), nullptr);
    HWND name = recordEntry()->control(RecordEntryControl::Text1);
    SetWindowTextW(name, L"Вася");
    SetForegroundWindow(recordEntry()->hwnd());
    pump();
    // While the warning is up, every window of the program waits for it.
    bool tablHeld = false;
    boxes.whileOpen = [&](const SeenBox&) { tablHeld = !IsWindowEnabled(recordEntry()->hwnd()); };
    SendMessageW(recordEntry()->control(RecordEntryControl::Command1), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].title, "Таблица победителя");
    EXPECT_THAT(boxes.seen[1].text, ::testing::HasSubstr("На месте файла лежит папка."));
    EXPECT_TRUE(tablHeld) << "a box of the main window holds every window still";
    EXPECT_EQ(boxes.seen[1].owner, recordEntry()->hwnd()) << "a box raised from Победа is owned by it";
    EXPECT_TRUE(boxes.seen[1].mainHeld);
    EXPECT_EQ(boxes.seen[0].owner, main()) << "the game over, from the main window";
    EXPECT_TRUE(IsWindowEnabled(recordEntry()->hwnd()));
    EXPECT_TRUE(IsWindowVisible(recordEntry()->hwnd()));
    EXPECT_EQ(session.records().tabl.window->Text1.text, "Вася");
    EXPECT_EQ(file("rec.txt"), "-1\r\n") << "neither file of the pair is written";
}

TEST_F(Win32Window, TheCloseBoxOfARecordWindowDestroysItAndTheNextUseMakesItAfresh)
{
    menu(Command::WinnerView);
    ASSERT_NE(winnerView(), nullptr);
    EXPECT_EQ(BoxAnswerer::text(winnerView()->hwnd()), "Победитель");
    EXPECT_EQ(BoxAnswerer::text(winnerView()->control(WinnerViewControl::Label2)), "1");
    SendMessageW(winnerView()->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(winnerView(), nullptr);
    EXPECT_FALSE(session.records().tabl2.window.has_value());

    menu(Command::ResetTable);
    EXPECT_EQ(file("rec.txt"), "1\r\n");
    EXPECT_EQ(file("reco.txt"), " \r\n");
    menu(Command::WinnerView);
    ASSERT_NE(winnerView(), nullptr);
    EXPECT_TRUE(IsWindowVisible(winnerView()->hwnd()));
    key(winnerView()->control(WinnerViewControl::Command1), VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(winnerView()->hwnd())) << "Enter on its ОК hides it";
}

TEST_F(Win32Window, TheWinnerViewChosenAgainComesToTheFrontActive)
{
    menu(Command::WinnerView);
    ASSERT_NE(winnerView(), nullptr);
    SetForegroundWindow(main());
    pump();
    ASSERT_EQ(GetActiveWindow(), main());
    menu(Command::WinnerView);
    pump();
    EXPECT_EQ(GetActiveWindow(), winnerView()->hwnd());
    EXPECT_EQ(GetForegroundWindow(), winnerView()->hwnd());
}

TEST_F(Win32Window, ANumberWiderThanItsLabelGrowsItAndMovesTheWordAfterIt)
{
    session.records().offerRecord(1);
    menu(Command::WinnerView);
    ASSERT_TRUE(recordEntry() && winnerView());
    // As laid out, but as tall as the font's line where that is taller.
    const auto laidOut = [this](WindowId window, auto id) {
        const ControlRow& row = windowLayout(window).controls[static_cast<std::size_t>(id)];
        const int height = std::max(px(row.height), lineHeight(screen.form(window)->control(id)));
        return RECT{px(row.left), px(row.top), px(row.left + row.width), px(row.top) + height};
    };
    struct Line {
        HWND number, follower;
        RECT laidOut, followerLaidOut;
    };
    const Line lines[] = {
        {recordEntry()->control(RecordEntryControl::Label2), recordEntry()->control(RecordEntryControl::Label3),
         laidOut(WindowId::RecordEntry, RecordEntryControl::Label2),
         laidOut(WindowId::RecordEntry, RecordEntryControl::Label3)},
        {winnerView()->control(WinnerViewControl::Label2), winnerView()->control(WinnerViewControl::Label3),
         laidOut(WindowId::WinnerView, WinnerViewControl::Label2),
         laidOut(WindowId::WinnerView, WinnerViewControl::Label3)},
        {control(GameControl::Label2), nullptr, laidOut(WindowId::Game, GameControl::Label2), {}},
        {control(GameControl::life), nullptr, laidOut(WindowId::Game, GameControl::life), {}},
    };
    const auto same = [](RECT a, RECT b) { return EqualRect(&a, &b) != FALSE; };
    for (const char* shown : {"1", "-6", "99", "100", "999", "1000", "-32768", "32767"}) {
        session.records().tabl.window->Label2.caption = shown;
        session.records().tabl2.window->Label2.caption = shown;
        values().Label2.caption = values().life.caption = shown;
        session.present();
        for (const Line& line : lines) {
            SCOPED_TRACE(shown);
            HDC dc = GetDC(line.number);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(line.number, WM_GETFONT, 0, 0)));
            SIZE text{};
            const std::wstring caption = wide(shown);
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
            SelectObject(dc, old);
            ReleaseDC(line.number, dc);
            const int grown = std::max(0, static_cast<int>(text.cx - (line.laidOut.right - line.laidOut.left)));
            RECT wanted = line.laidOut;
            wanted.right += grown;
            EXPECT_TRUE(same(place(line.number), wanted)) << "grown by " << grown;
            if (std::string_view(shown) == "-32768") {
                EXPECT_GT(grown, 0) << "the widest number does not fit any of these labels as laid out";
            }
            if (line.follower) {
                RECT moved = line.followerLaidOut;
                OffsetRect(&moved, grown, 0);
                EXPECT_TRUE(same(place(line.follower), moved)) << "moved by " << grown;
            }
        }
    }
}

TEST_F(Win32Window, TheMainWindowsCloseBoxEndsTheProgram)
{
    SendMessageW(main(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(screen.finished());
    EXPECT_TRUE(IsWindow(main())) << "no window is asked to close: the program leaves its loop";
}

// Every shown mine picture is drawn whole at its place: the mine picture pixel for pixel, but where a shown control
// above it covers it, as the player picture does on the mine's cell.
void expectMinePicturesDrawn(const Form& form, const std::string& after)
{
    HWND main = form.hwnd();
    const Pixels mine = picture(Asset::Mine, 18, 18);
    const Pixels screen = drawn(main);
    for (std::size_t i = 0; i < std::size(kGameControls); ++i) {
        if (kGameControls[i].picture != Asset::Mine)
            continue;
        HWND h = form.control(i);
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&r), 2);
        std::vector<RECT> above;
        for (HWND up = GetWindow(h, GW_HWNDPREV); up; up = GetWindow(up, GW_HWNDPREV)) {
            RECT u;
            GetWindowRect(up, &u);
            MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&u), 2);
            if (GetWindowLongW(up, GWL_STYLE) & WS_VISIBLE)
                above.push_back(u);
        }
        int wrong = 0;
        for (int y = 0; y < mine.height; ++y)
            for (int x = 0; x < mine.width; ++x) {
                const POINT p{r.left + x, r.top + y};
                const bool covered =
                    std::any_of(above.begin(), above.end(), [&](const RECT& u) { return PtInRect(&u, p); });
                if (!covered && screen.at(p.x, p.y) != mine.at(x, y))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "a mine picture at (" << r.left << ", " << r.top << ") after " << after;
    }
}

// How many device pixels of a shown picture are not its bitmap by nearest neighbour: of a colour the bitmap does
// not have, or other than the bitmap's pixel under the pixel's centre or a neighbouring device pixel's centre,
// where the blocks meet at 1.5.
struct Sharpness {
    int pixels = 0, otherColours = 0, offPlace = 0;
};

Sharpness sharpness(const Pixels& screen, const RECT& place, const Pixels& bitmap)
{
    std::vector<COLORREF> colours(bitmap.rgb);
    std::sort(colours.begin(), colours.end());
    const int w = place.right - place.left, h = place.bottom - place.top;
    const auto source = [](int device, int deviceSize, int size) {
        return std::clamp(static_cast<int>((2 * device + 1) * static_cast<long long>(size) / (2 * deviceSize)), 0,
                          size - 1);
    };
    Sharpness s;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF seen = screen.at(place.left + x, place.top + y);
            ++s.pixels;
            s.otherColours += !std::binary_search(colours.begin(), colours.end(), seen);
            bool placed = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    placed = placed || bitmap.at(source(x + dx, w, bitmap.width), source(y + dy, h, bitmap.height)) == seen;
            s.offPlace += !placed;
        }
    return s;
}

// A top-level window of the program with no controls, laid out wherever a test puts it.
class BareWindow final : public Window {
public:
    explicit BareWindow(const WindowLayout& layout) : Window(layout, nullptr, false) {}

private:
    void relayout() override {}
    void command(WORD, WORD) override {}
    HWND firstTabStop() const override { return nullptr; }
};

TEST(Win32Placement, AWindowLaidOutOffTheWorkAreaIsMovedJustEnoughToLieWithinIt)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &screen);
    const RECT area = screen.rcWork;
    const int dpi = static_cast<int>(GetDpiForSystem());
    const auto twips = [dpi](int pixels) { return MulDiv(pixels, 1440, dpi); };
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const struct {
        const char* what;
        int left, top, width, height;  // of the client area as laid out, in pixels from the area's corner
    } cases[] = {
        {"past the right and bottom edges", areaWidth - 100, areaHeight - 50, 358, 158},
        {"past the left and top edges", -300, -200, 358, 158},
        {"wider and higher than the area", 10, 10, areaWidth + 200, areaHeight + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowLayout layout{"Тремпаль", twips(c.width), twips(c.height), twips(area.left + c.left),
                                  twips(area.top + c.top), false, {}};
        BareWindow window(layout);
        RECT r;
        GetWindowRect(window.hwnd(), &r);
        if (r.right - r.left > areaWidth) {
            EXPECT_EQ(r.left, area.left);
        } else {
            EXPECT_EQ(std::clamp(r.left, area.left, area.right - (r.right - r.left)), r.left) << "within";
            EXPECT_TRUE(r.left == area.left || r.right == area.right) << "moved no further than it must";
        }
        if (r.bottom - r.top > areaHeight) {
            EXPECT_EQ(r.top, area.top);
        } else {
            EXPECT_EQ(std::clamp(r.top, area.top, area.bottom - (r.bottom - r.top)), r.top) << "within";
            EXPECT_TRUE(r.top == area.top || r.bottom == area.bottom) << "moved no further than it must";
        }
        if (c.width < areaWidth) {
            RECT client;
            GetClientRect(window.hwnd(), &client);
            EXPECT_EQ(client.right, pixels(layout.width, static_cast<int>(GetDpiForWindow(window.hwnd())))) << "the size stays as laid out";
        }
    }
}

TEST_F(Win32Window, EveryPictureIsItsBitmapBlockForBlockAtTheScreensDotsPerInch)
{
    if (const char* dpi = std::getenv("TREMPAL_DPI")) {
        ASSERT_EQ(GetDpiForSystem(), static_cast<UINT>(std::atoi(dpi))) << "the prefix's LogPixels";
    }
    const auto expectSharp = [&](bool field) {
        RedrawWindow(main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const Pixels screen = drawn(main());
        for (std::size_t i = 0; i < std::size(kGameControls); ++i) {
            const ControlRow& row = kGameControls[i];
            if (row.picture == Asset::None || !shown(game().control(i)) || (row.picture == Asset::Field) != field)
                continue;
            SCOPED_TRACE(std::string(row.name));
            const RECT r = place(game().control(i));
            EXPECT_EQ(r.right - r.left, px(row.width));
            EXPECT_EQ(r.bottom - r.top, px(row.height));
            const Sharpness s = sharpness(screen, r, picture(row.picture, row.width / 15, row.height / 15));
            EXPECT_GT(s.pixels, 0);
            EXPECT_EQ(s.otherColours, 0) << "of " << s.pixels << " pixels";
            EXPECT_EQ(s.offPlace, 0) << "of " << s.pixels << " pixels";
        }
    };
    // The field alone, as at start; then the other pictures over it, none over another.
    expectSharp(true);
    key(VK_F2);
    const int cells[] = {10, 12, 20, 26, 30, 38, 44};
    for (std::size_t i = 0; i < values().minePictures.size(); ++i)
        values().minePictures[i] = {minePlace(cells[i]).left, minePlace(cells[i]).top, true};
    session.present();
    pump();
    expectSharp(false);
}

TEST_F(Win32Window, AMinePictureMovedOntoThePlaceAnotherOneLeavesIsDrawnThere)
{
    // In one event, seen in play: m1 leaves its place and m3, beneath it in the stacking order, moves onto that
    // place. What the window paints on the place m1 left bare may not cover m3.
    key(VK_F2);
    const struct {
        const char* what;
        Picture m1, m3;
    } cases[] = {
        {"m1 and m3 shown apart", {minePlace(20).left, minePlace(20).top, true}, {minePlace(10).left, minePlace(10).top, true}},
        {"m3 moved onto m1's place as m1 leaves", {minePlace(30).left, minePlace(30).top, true}, {minePlace(20).left, minePlace(20).top, true}},
        {"m1 moved onto m3's place as m3 leaves", {minePlace(20).left, minePlace(20).top, true}, {minePlace(40).left, minePlace(40).top, true}},
    };
    for (const auto& c : cases) {
        values().minePictures[0] = c.m1;
        values().minePictures[2] = c.m3;
        session.present();
        pump();
        expectMinePicturesDrawn(game(), c.what);
    }
}

TEST_F(Win32Window, EveryShownMinePictureIsDrawnWholeAfterNewGamesHitsCompletionsAndTheDoubleClick)
{
    std::mt19937 random(11);
    const auto layMines = [&] {
        for (auto& mine : state().mines)
            mine = static_cast<std::int16_t>(random() % 48);
        placeMinePictures(state(), values());
    };
    const auto check = [&](const std::string& after) {
        pump();
        expectMinePicturesDrawn(game(), after);
    };
    key(VK_F2);
    for (int round = 0; round < 40; ++round) {
        const std::string n = " (round " + std::to_string(round) + ")";
        switch (random() % 4) {
        case 0:  // a new game, its mines laid in the same event
            newGame(session.game());
            layMines();
            session.present();
            check("a new game" + n);
            break;
        case 1:  // the show-all double click
            SendMessageW(control(GameControl::exit1), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
            check("the double click" + n);
            break;
        case 2: {  // a step onto a mine from the cell left or right of it
            const int cell = state().mines[random() % state().mines.size()];
            if (cell < 2)
                break;
            const bool fromLeft = columnOf(cell) > 0;
            const Place from = playerPlace(fromLeft ? cell - 1 : cell + 1);
            values().igrok.left = from.left;
            values().igrok.top = from.top;
            session.present();
            key(fromLeft ? VK_RIGHT : VK_LEFT);
            check("a hit on cell " + std::to_string(cell) + n);
            if (state().lives <= 0 || !shown(control(GameControl::igrok)))
                key(VK_F2);
            break;
        }
        default:  // a completion, and the next level's mines laid by the same tick
            values().igrok.left = playerPlace(48).left;
            values().igrok.top = playerPlace(48).top;
            session.present();
            key(VK_RIGHT);
            for (int i = 0; i < 200 && state().cell == kExitCell; ++i) {
                Sleep(5);
                pump();
            }
            layMines();
            session.present();
            check("a completion" + n);
            break;
        }
    }
}

TEST_F(Win32Window, BoxesShowTheSystemsExclamationAndInformationIcons)
{
    key(VK_RIGHT);  // a game over before any new game: style 48
    menu(Command::About);  // style 64
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].title, "Конец игры");
    EXPECT_EQ(boxes.seen[0].icon, LoadIconW(nullptr, IDI_EXCLAMATION));
    EXPECT_EQ(boxes.seen[1].title, "О программе...");
    EXPECT_EQ(boxes.seen[1].icon, LoadIconW(nullptr, IDI_INFORMATION));
    EXPECT_NE(boxes.seen[0].icon, boxes.seen[1].icon);
}

TEST_F(Win32Window, ALongWinnerNameStaysOnOneLineCutAtTheLabelsRightEdge)
{
    std::ofstream((fs::create_directories(folder), folder / "reco.txt")) << "Ivan Petrovich Sidorov iz Nizhnego Novgoroda\r\n";
    menu(Command::WinnerView);
    ASSERT_NE(winnerView(), nullptr);
    HWND view = winnerView()->hwnd(), name = winnerView()->control(WinnerViewControl::Label1);
    SetForegroundWindow(view);
    pump();
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const Pixels screen = drawn(view);
    RECT r;
    GetWindowRect(name, &r);
    MapWindowPoints(HWND_DESKTOP, view, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = GetDC(name);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(name, WM_GETFONT, 0, 0)));
    TEXTMETRICW line{};
    GetTextMetricsW(dc, &line);
    SelectObject(dc, old);
    ReleaseDC(name, dc);
    ASSERT_LT(line.tmHeight, r.bottom - r.top) << "room for a second line to show";

    const COLORREF face = GetSysColor(COLOR_3DFACE);
    int inked = 0, belowTheLine = 0, inTheLastQuarter = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (screen.at(x, y) != face) {
                ++inked;
                belowTheLine += y >= r.top + line.tmHeight;
                inTheLastQuarter += x >= r.right - (r.right - r.left) / 4;
            }
    EXPECT_GT(inked, 0) << "the name is drawn";
    EXPECT_EQ(belowTheLine, 0) << "nothing of a second line";
    EXPECT_GT(inTheLastQuarter, 0) << "the one line runs on to the right edge";
}

}  // namespace
}  // namespace trempal::win32
