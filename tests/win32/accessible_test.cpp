// How the Win32 windows reach a screen reader: what the game tells oleacc's annotation service (a stand-in here, for
// Wine's keeps none) and when it lets go of it, and what the system's own accessible objects read without it. What
// a reader hears of both front ends alike is in tests/front_end.
#include "core/text.h"
#include "session/session.h"
#include "tests/win32/annotations.h"
#include "tests/win32/table.h"
#include "window/win32/platform.h"
#include "window/win32/screen.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;
using testing::Annotations;

// A control as a screen reader reads it: the system's accessible object of its client area.
struct Read {
    std::string name;
    // Stays 0 when the object gives no role or gives one that is not a number.
    long role = 0;
};

// Needs COM running on this thread, which a living Game sees to. When the window has no accessible
// object the test is marked failed but goes on, with an empty name and role 0.
Read readBack(HWND h)
{
    Read read;
    IAccessible* object = nullptr;
    // __uuidof, not IID_IAccessible: MinGW's oleacc and uuid libraries both define that one, and both are linked.
    if (FAILED(AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        ADD_FAILURE() << "no accessible object";
        return read;
    }
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // S_OK is asked for rather than any success, because S_FALSE is also a success code and means
    // that the object has no name.
    if (object->get_accName(self, &name) == S_OK && name)
        read.name = utf8(std::wstring_view(name, SysStringLen(name)));
    // Freeing a null BSTR is allowed, so this needs no check when no name came back.
    SysFreeString(name);
    VARIANT role;
    // Must come before the call, so that VariantClear below has a valid value to clear even when
    // get_accRole fails. A role may also come as a string, which VariantClear then frees.
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        read.role = role.lVal;
    VariantClear(&role);
    object->Release();
    return read;
}

std::string shownText(HWND h)
{
    // The length leaves out the closing null, so one more is reserved for it, and the count
    // GetWindowTextW returns cuts it off again. For "Нет" the buffer is 4 long, 3 are copied and 3
    // are kept; for an empty text it is 1, 0 and 0.
    std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
    return utf8(s);
}

// Boxes pass at once: what they say is tested with the session.
class QuietPlatform final : public Platform {
public:
    void messageBox(std::string_view, std::string_view, BoxStyle) override {}
    double timeOfDay() override { return 0; }
};

// Only names the folder and makes nothing. The process id keeps two runs at the same time apart,
// but every Game in one process gets the same path, so one must be gone before the next is made.
fs::path scratch()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return fs::path(temp) / ("trempal-accessible-" + std::to_string(GetCurrentProcessId()));
}

// The game on the Win32 windows with the annotation service given, after a new game on a field without mines.
struct Game {
    explicit Game(Accessible accessible) : screen(Speech(), std::move(accessible))
    {
        // Set before the session starts, so that no event from the windows finds it empty. It
        // captures this, so a Game must stay where it was made.
        screen.deliver = [this](const Event& e) { session.handle(e); };
        session.start();
        session.handle(event::Menu{Command::NewGame});
        // Comes after the new game, which would otherwise lay its own mines over it. All seven
        // become 0, which is no cell, so a step is harmless until a test lays a mine.
        session.game().state.mines = {};
    }
    // This body runs before the members are destroyed, so the session and its store still exist
    // when the folder goes. A folder that was never made is no error.
    ~Game() { fs::remove_all(folder); }

    // The window must exist, as the pointer is followed unchecked; tests assert that a record
    // window is open before they ask for it here.
    Form& form(WindowId id) { return *screen.form(id); }
    HWND control(GameControl id) { return form(WindowId::Game).control(id); }
    // A game over with a table below any level reached: "Победа" opens.
    void recordGameOver()
    {
        // The comma makes the folder first and then gives the file's path to the stream. The
        // stream is a temporary, closed at the end of this statement, so the table is written
        // before the key is played.
        std::ofstream((fs::create_directories(folder / "old"), folder / "old" / "rec.txt")) << "-1\r\n";
        session.game().state.lives = 1;
        // Right leads from a cell to the next number, so the player must stand on cell 1 for this
        // step to reach the mine on cell 2. With one life left, that hit ends the game.
        session.game().state.mines = {2};
        session.handle(event::Key{vk::Right});
    }

    // COM for the system's accessible objects, whichever annotation service the game has.
    struct Com {
        // com is the first member, so COM is up before the screen is made and goes down only after
        // the session and the screen are gone.
        Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
        ~Com() { CoUninitialize(); }
    } com;
    fs::path folder = scratch();
    QuietPlatform boxes;
    RecordStore table = testing::tableIn(folder, CP_ACP);
    Win32Screen screen;
    Session session{boxes, table, screen};
};

// The game tells the service only what the system would not read by itself: no picture has a caption to read
// instead of its name, the main window is told nothing, a caption names itself; and the name box reads as the system
// reads an edit control, named by the static control just above it. What the reader then hears is tests/front_end's.
TEST(Win32Accessible, OnlyWhatTheSystemWouldNotReadIsToldAndTheNameBoxReadsAsAnEditControl)
{
    Annotations annotations;
    Game game{Accessible(&annotations)};
    for (std::size_t i = 0; i < std::size(kGameControls); ++i)
        if (kGameControls[i].picture != Asset::None) {
            EXPECT_EQ(shownText(game.form(WindowId::Game).control(i)), "") << kGameControls[i].name;
        }
    EXPECT_EQ(annotations.said.count(game.form(WindowId::Game).hwnd()), 0u) << "the main window is told nothing";
    for (GameControl caption : {GameControl::Label4, GameControl::Label3, GameControl::Label1})
        EXPECT_FALSE(annotations.said[game.control(caption)].name.has_value()) << "a caption names itself";

    game.recordGameOver();
    ASSERT_NE(game.screen.form(WindowId::RecordEntry), nullptr);
    const Form& pobeda = game.form(WindowId::RecordEntry);
    HWND box = pobeda.control(RecordEntryControl::Text1);
    EXPECT_EQ(GetWindow(box, GW_HWNDPREV), pobeda.control(RecordEntryControl::Label4));
    const Read read = readBack(box);
    EXPECT_EQ(read.name, "Введите своё имя");
    EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
    EXPECT_FALSE(annotations.said[game.form(WindowId::Game).hwnd()].role.has_value());
}

TEST(Win32Accessible, WhatWasSaidOfAWindowGoesWithItAndTheServiceIsLetGoAtTheEnd)
{
    Annotations annotations;
    {
        // The inner block ends the game while the annotations live on, so what its destruction
        // leaves behind can be checked.
        Game game{Accessible(&annotations)};
        EXPECT_EQ(annotations.references, 1);
        game.session.handle(event::Menu{Command::WinnerView});
        ASSERT_NE(game.screen.form(WindowId::WinnerView), nullptr);
        HWND winner = game.form(WindowId::WinnerView).hwnd();
        // Without this, the count of 0 after closing would also pass for a window that nothing was
        // ever said of.
        ASSERT_TRUE(annotations.said.count(winner));
        // SendMessageW returns only when the window has handled the message, so no message loop is
        // needed before the checks. From here on the handle serves only as a key of the map.
        SendMessageW(winner, WM_CLOSE, 0, 0);
        ASSERT_EQ(game.screen.form(WindowId::WinnerView), nullptr);
        EXPECT_EQ(annotations.said.count(winner), 0u);
        EXPECT_FALSE(annotations.said.empty()) << "the main window's stay";
    }
    EXPECT_TRUE(annotations.said.empty());
    EXPECT_EQ(annotations.references, 0);
}

TEST(Win32Accessible, WithoutTheServiceTheGamePlaysAndTheWindowsReadAsTheSystemMakesThem)
{
    Game game{Accessible(nullptr)};
    game.session.game().state.mines = {2};
    game.session.handle(event::Key{vk::Right});
    // A new game has 5 lives, and the step onto the mine on cell 2 takes one.
    EXPECT_EQ(game.session.game().state.lives, 4);
    EXPECT_EQ(shownText(game.control(GameControl::life)), "4");
    game.recordGameOver();
    ASSERT_NE(game.screen.form(WindowId::RecordEntry), nullptr);
    EXPECT_EQ(readBack(game.form(WindowId::RecordEntry).control(RecordEntryControl::Text1)).name,
              "Введите своё имя");
}

// Wine's oleacc takes no annotation (E_NOTIMPL), so this runs only on a Windows that keeps them.
TEST(Win32Accessible, WithTheSystemsServiceAScreenReaderReadsTheNamesAndRoles)
{
    // Made before the probe below, because its com member starts COM, which CoCreateInstance
    // needs.
    Game game{Accessible()};
    {
        // Asked on a window of the test's own, so that nothing the test says can pass for what the game said.
        IAccPropServices* probe = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IAccPropServices, reinterpret_cast<void**>(&probe))));
        HWND scratch = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        const HRESULT kept = probe->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                   PROPID_ACC_NAME, L"probe");
        // The probe's name is cleared while its window still exists, since an annotation belongs
        // to a handle. All of the probe is let go before the skip, which leaves the test at once.
        probe->ClearHwndProps(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
        DestroyWindow(scratch);
        probe->Release();
        if (kept == E_NOTIMPL)
            GTEST_SKIP() << "this system's oleacc keeps no annotations";
        // Only E_NOTIMPL means that annotations are not kept; any other error fails the test
        // instead of skipping it.
        ASSERT_EQ(kept, S_OK);
    }
    game.session.handle(event::Key{vk::Right});
    EXPECT_EQ(readBack(game.control(GameControl::Image1)).name, "Поле");
    EXPECT_EQ(readBack(game.control(GameControl::igrok)).name, "Смайлик");
    EXPECT_EQ(readBack(game.control(GameControl::life)).name, "Жизни: 5");
    EXPECT_EQ(readBack(game.control(GameControl::Label2)).name, "Уровень 1");
    game.recordGameOver();
    ASSERT_NE(game.screen.form(WindowId::RecordEntry), nullptr);
    EXPECT_EQ(readBack(game.form(WindowId::RecordEntry).hwnd()).role, ROLE_SYSTEM_DIALOG);
    // The main window is given no role, so it reads as the plain client area the system makes of
    // any window.
    EXPECT_EQ(readBack(game.form(WindowId::Game).hwnd()).role, ROLE_SYSTEM_CLIENT);
}

}  // namespace
}  // namespace trempal::win32
