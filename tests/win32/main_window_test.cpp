// What the Win32 windows alone have, under Wine: the fonts asked of GDI, Alt+F4, the system's layout switches and
// menu loop, the code page of the table, the boxes modal to every window, and the pictures drawn at the screen's
// dots per inch. What both front ends do alike is in tests/front_end.
#include "rules/field.h"
#include "core/text.h"
#include "support/front_end_win32.h"
#include "tests/win32/pixels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;
using testing::BoxAnswerer;
using testing::FrontEnd;
using testing::windowText;

// The game as trempal.exe wires it, driven through the front-end driver, with the Win32 windows at hand.
class Win32Window : public ::testing::Test {
protected:
    // A key press as the keyboard would queue it.
    void key(WPARAM virtualKey) { ui.key(static_cast<int>(virtualKey)); }
    // A key pressed with Alt held, or Alt itself: the system's keys.
    void systemKey(WPARAM virtualKey)
    {
        PostMessageW(main(), WM_SYSKEYDOWN, virtualKey, 1 | (KF_ALTDOWN << 16));
        parts.pump();
    }
    void pump() { parts.pump(); }
    void menu(Command command) { session.handle(event::Menu{command}); }

    Form& game() { return *screen.form(WindowId::Game); }
    Form* recordEntry() { return screen.form(WindowId::RecordEntry); }
    Form* winnerView() { return screen.form(WindowId::WinnerView); }
    HWND main() { return game().hwnd(); }
    HWND control(GameControl id) { return game().control(id); }
    GameState& state() { return session.game().state; }
    GameWindow& values() { return session.game().window; }
    std::string file(const char* name) { return ui.file(name); }
    static RECT place(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static int px(Twips t) { return MulDiv(t, static_cast<int>(GetDpiForSystem()), 1440); }
    static bool shown(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

    FrontEnd ui;
    FrontEnd::Parts& parts = ui.parts();
    Session& session = parts.session;
    Win32Screen& screen = parts.screen;
    BoxAnswerer& boxes = parts.boxes;
    const fs::path& folder = parts.folder;
};

// The table kept in a Western code page, as on a Windows whose ANSI code page is 1252.
struct WesternCodePage {
    WesternCodePage() { FrontEnd::Parts::tableCodePage = 1252; }
    ~WesternCodePage() { FrontEnd::Parts::tableCodePage.reset(); }
};
class Win32WesternWindow : private WesternCodePage, public Win32Window {};

// Each control's font as the window asks GDI for it: the laid-out size at the screen's dots per inch, bold, upright
// or italic, Cyrillic; and a label's as GDI gives it: an outline face (under Wine, the prefix's stand-in for it) at
// that size.
void expectFontsAsLaidOut(const Form& form, WindowId id, std::span<const ControlValue> values)
{
    const WindowLayout& layout = windowLayout(id);
    const int dpi = static_cast<int>(GetDpiForSystem());
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlRow& row = layout.controls[i];
        if (row.font.points <= 0)
            continue;
        SCOPED_TRACE(std::string(layout.caption) + ": " + std::string(row.name));
        HWND h = form.control(i);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
        LOGFONTW asked{};
        GetObjectW(font, sizeof asked, &asked);
        const int em = MulDiv(static_cast<int>(row.font.points * 2), dpi, 144);
        EXPECT_EQ(asked.lfHeight, -em);
        EXPECT_EQ(asked.lfWeight, FW_BOLD);
        EXPECT_EQ(asked.lfItalic != 0, row.font.italic);
        EXPECT_EQ(asked.lfCharSet, RUSSIAN_CHARSET);
        if (!std::holds_alternative<const Label*>(values[i]))
            continue;
        EXPECT_EQ(std::wstring_view(asked.lfFaceName), L"Microsoft Sans Serif");
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW got{};
        GetTextMetricsW(dc, &got);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        EXPECT_THAT(std::wstring(face), ::testing::AnyOf(L"Microsoft Sans Serif", L"Liberation Sans"));
        EXPECT_TRUE(got.tmPitchAndFamily & TMPF_TRUETYPE) << "a bitmap face draws only its own sizes";
        // Ascent and descent are rounded each to whole pixels, so the size drawn can be one pixel off the one asked.
        EXPECT_NEAR(got.tmHeight - got.tmInternalLeading, em, 1) << "the laid-out size";
        EXPECT_EQ(got.tmWeight, FW_BOLD);
        EXPECT_EQ(got.tmItalic != 0, row.font.italic);
        EXPECT_EQ(got.tmCharSet, RUSSIAN_CHARSET);
    }
}

TEST_F(Win32Window, EveryControlAsksGdiForItsLaidOutFontAndEveryLabelGetsIt)
{
    expectFontsAsLaidOut(game(), WindowId::Game, controls(GameWindow{}));
    session.records().offerRecord(3);
    menu(Command::WinnerView);
    ASSERT_NE(recordEntry(), nullptr);
    ASSERT_NE(winnerView(), nullptr);
    expectFontsAsLaidOut(*recordEntry(), WindowId::RecordEntry, controls(RecordEntryWindow{}));
    expectFontsAsLaidOut(*winnerView(), WindowId::WinnerView, controls(WinnerViewWindow{}));
}

TEST_F(Win32Window, AltF4BeforeTheFirstNewGameEndsTheProgramWithNoBox)
{
    systemKey(VK_MENU);
    systemKey(VK_F4);
    EXPECT_TRUE(screen.finished()) << "the system got Alt+F4 and closed the window";
    EXPECT_TRUE(boxes.seen.empty());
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
        EXPECT_EQ(windowText(control(GameControl::life)), "5");
    }
    press({WM_KEYDOWN, VK_SHIFT});
    EXPECT_EQ(state().lives, 4) << "Shift alone is a step in place, onto the mine";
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

TEST_F(Win32WesternWindow, ACyrillicNameOnAWesternCodePageIsStoredAsUtf8ReadBackAndShown)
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
    EXPECT_EQ(windowText(winnerView()->control(WinnerViewControl::Label1)), "Вася");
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
    boxes.whileOpen = [&](const testing::Box&) { tablHeld = !IsWindowEnabled(recordEntry()->hwnd()); };
    SendMessageW(recordEntry()->control(RecordEntryControl::Command1), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].box.title, "Таблица победителя");
    EXPECT_THAT(boxes.seen[1].box.text, ::testing::HasSubstr("На месте файла лежит папка."));
    EXPECT_TRUE(tablHeld) << "a box of the main window holds every window still";
    EXPECT_EQ(boxes.seen[1].owner, recordEntry()->hwnd()) << "a box raised from Победа is owned by it";
    EXPECT_TRUE(boxes.seen[1].mainHeld);
    EXPECT_EQ(boxes.seen[0].owner, main()) << "the game over, from the main window";
    EXPECT_TRUE(IsWindowEnabled(recordEntry()->hwnd()));
    EXPECT_TRUE(IsWindowVisible(recordEntry()->hwnd()));
    EXPECT_EQ(session.records().tabl.window->Text1.text, "Вася");
    EXPECT_EQ(file("rec.txt"), "-1\r\n") << "neither file of the pair is written";
}

TEST_F(Win32Window, TheMainWindowsCloseBoxLeavesTheLoopAndClosesNoWindow)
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
    const int line = ui.lineHeight(WinnerViewControl::Label1);
    ASSERT_LT(line, r.bottom - r.top) << "room for a second line to show";

    const COLORREF face = GetSysColor(COLOR_3DFACE);
    int inked = 0, belowTheLine = 0, inTheLastQuarter = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (screen.at(x, y) != face) {
                ++inked;
                belowTheLine += y >= r.top + line;
                inTheLastQuarter += x >= r.right - (r.right - r.left) / 4;
            }
    EXPECT_GT(inked, 0) << "the name is drawn";
    EXPECT_EQ(belowTheLine, 0) << "nothing of a second line";
    EXPECT_GT(inTheLastQuarter, 0) << "the one line runs on to the right edge";
}

}  // namespace
}  // namespace trempal::win32
