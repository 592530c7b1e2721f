// What a screen reader finds in the Win32 windows: the names and roles the game tells oleacc's annotation service
// (a stand-in here, for Wine's keeps none), read back through the system's own accessible objects where it keeps
// them; and the name box named by the label before it, as the system reads it.
#include "rules/field.h"
#include "core/text.h"
#include "session/session.h"
#include "window/win32/platform.h"
#include "window/win32/screen.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;

// The annotation service as the game calls it: what it was last told of each window, and its references.
struct Annotations final : IAccPropServices {
    struct Said {
        std::optional<std::string> name, value, description;
        std::optional<long> role;
    };
    std::map<HWND, Said> said;
    LONG references = 0;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND h, DWORD object, DWORD child, MSAAPROPID property,
                                             LPCWSTR text) override
    {
        expectClientObject(object, child);
        Said& of = said[h];
        if (property == PROPID_ACC_NAME)
            of.name = utf8(text);
        else if (property == PROPID_ACC_VALUE)
            of.value = utf8(text);
        else if (property == PROPID_ACC_DESCRIPTION)
            of.description = utf8(text);
        else
            ADD_FAILURE() << "a text property the game does not set";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND h, DWORD object, DWORD child, MSAAPROPID property,
                                          VARIANT value) override
    {
        expectClientObject(object, child);
        EXPECT_EQ(property, PROPID_ACC_ROLE);
        EXPECT_EQ(value.vt, VT_I4);
        said[h].role = value.lVal;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND h, DWORD object, DWORD child, const MSAAPROPID* properties,
                                             int count) override
    {
        expectClientObject(object, child);
        const std::vector<MSAAPROPID> cleared(properties, properties + count);
        EXPECT_EQ(cleared, (std::vector<MSAAPROPID>{PROPID_ACC_NAME, PROPID_ACC_ROLE, PROPID_ACC_VALUE,
                                                    PROPID_ACC_DESCRIPTION}));
        said.erase(h);
        return S_OK;
    }

    static void expectClientObject(DWORD object, DWORD child)
    {
        EXPECT_EQ(object, static_cast<DWORD>(OBJID_CLIENT));
        EXPECT_EQ(child, static_cast<DWORD>(CHILDID_SELF));
    }

    // The game never calls these.
    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                            AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                 AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override
    {
        return E_NOTIMPL;
    }
};

// A control as a screen reader reads it: the system's accessible object of its client area.
struct Read {
    std::string name;
    long role = 0;
};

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
    if (object->get_accName(self, &name) == S_OK && name)
        read.name = utf8(std::wstring_view(name, SysStringLen(name)));
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        read.role = role.lVal;
    VariantClear(&role);
    object->Release();
    return read;
}

std::string shownText(HWND h)
{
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
        screen.deliver = [this](const Event& e) { session.handle(e); };
        session.start();
        session.handle(event::Menu{Command::NewGame});
        session.game().state.mines = {};
    }
    ~Game() { fs::remove_all(folder); }

    Form& form(WindowId id) { return *screen.form(id); }
    HWND control(GameControl id) { return form(WindowId::Game).control(id); }
    // A game over with a table below any level reached: "Победа" opens.
    void recordGameOver()
    {
        std::ofstream((fs::create_directories(folder / "old"), folder / "old" / "rec.txt")) << "-1\r\n";
        session.game().state.lives = 1;
        session.game().state.mines = {2};
        session.handle(event::Key{vk::Right});
    }

    // COM for the system's accessible objects, whichever annotation service the game has.
    struct Com {
        Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
        ~Com() { CoUninitialize(); }
    } com;
    fs::path folder = scratch();
    QuietPlatform boxes;
    Win32Platform files{folder.wstring(), (folder / "old").wstring()};
    Win32Screen screen;
    Session session{boxes, files.recordStore(), screen};
};

struct PictureName {
    GameControl picture;
    const char* name;
};

TEST(Win32Accessible, EveryPictureIsNamedForWhatItShowsAndNoneHasACaption)
{
    Annotations annotations;
    Game game{Accessible(&annotations)};
    const PictureName pictures[] = {
        {GameControl::Image1, "Поле"}, {GameControl::igrok, "Смайлик"}, {GameControl::exit1, "Выход"},
        {GameControl::m1, "Мина"},     {GameControl::m2, "Мина"},       {GameControl::m3, "Мина"},
        {GameControl::m4, "Мина"},     {GameControl::m5, "Мина"},       {GameControl::m6, "Мина"},
        {GameControl::m7, "Мина"},
    };
    for (const PictureName& p : pictures) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(annotations.said[game.control(p.picture)].name, p.name);
        EXPECT_EQ(shownText(game.control(p.picture)), "");
    }
    EXPECT_EQ(annotations.said.count(game.form(WindowId::Game).hwnd()), 0u) << "the main window is told nothing";
}

struct Shown {
    const char* what;
    std::function<void(Game&)> play;
    const char* word;  // null where the new mines decide it
    const char* lives;
    const char* level;
};

TEST(Win32Accessible, TheWordLivesAndLevelAreNamedWithWhatTheyCountAndFollowTheirValues)
{
    Annotations annotations;
    Game game{Accessible(&annotations)};
    const auto key = [](int code) { return [code](Game& g) { g.session.handle(event::Key{code}); }; };
    const Shown steps[] = {
        {"a step, no mine beside", key(vk::Right), "Нет", "5", "1"},
        {"into the wall with a mine beside",
         [](Game& g) {
             g.session.game().state.mines = {3};
             g.session.handle(event::Key{vk::Up});
         },
         "Есть", "5", "1"},
        {"onto the mine", key(vk::Right), "Нет", "4", "1"},
        {"a level completed",
         [](Game& g) {
             g.session.game().state.mines = {};
             g.session.game().window.igrok.left = playerPlace(48).left;
             g.session.game().window.igrok.top = playerPlace(48).top;
             g.session.handle(event::Key{vk::Right});
             g.session.handle(event::Tick{});
         },
         nullptr, "4", "2"},
    };
    for (const Shown& s : steps) {
        SCOPED_TRACE(s.what);
        s.play(game);
        HWND word = game.control(GameControl::rmin), lives = game.control(GameControl::life),
             level = game.control(GameControl::Label2);
        EXPECT_EQ(annotations.said[word].name, "Рядом мины: " + shownText(word));
        EXPECT_EQ(annotations.said[lives].name, std::string("Жизни: ") + s.lives);
        EXPECT_EQ(annotations.said[level].name, std::string("Уровень ") + s.level);
        if (s.word) {
            EXPECT_EQ(shownText(word), s.word) << "the screen shows the value alone";
        }
        EXPECT_EQ(shownText(lives), s.lives);
        EXPECT_EQ(shownText(level), s.level);
        for (HWND label : {word, lives, level})
            EXPECT_EQ(annotations.said[label].value, shownText(label)) << "the value is what the label shows";
    }
    for (GameControl caption : {GameControl::Label4, GameControl::Label3, GameControl::Label1}) {
        HWND label = game.control(caption);
        EXPECT_FALSE(annotations.said[label].name.has_value()) << "a caption names itself";
        EXPECT_EQ(annotations.said[label].value, shownText(label));
    }
    EXPECT_FALSE(annotations.said[game.form(WindowId::Game).hwnd()].description.has_value());
}

TEST(Win32Accessible, TheRecordWindowsAreDialogsAndTheNameBoxIsNamedByTheLabelBeforeIt)
{
    Annotations annotations;
    Game game{Accessible(&annotations)};
    game.recordGameOver();
    ASSERT_NE(game.screen.form(WindowId::RecordEntry), nullptr);
    game.session.handle(event::Menu{Command::WinnerView});
    ASSERT_NE(game.screen.form(WindowId::WinnerView), nullptr);
    EXPECT_EQ(annotations.said[game.form(WindowId::RecordEntry).hwnd()].role, ROLE_SYSTEM_DIALOG);
    EXPECT_EQ(annotations.said[game.form(WindowId::WinnerView).hwnd()].role, ROLE_SYSTEM_DIALOG);
    EXPECT_FALSE(annotations.said[game.form(WindowId::Game).hwnd()].role.has_value());
    // Each described by its whole line, which a reader says when it opens: its one-word labels it would skip.
    EXPECT_EQ(annotations.said[game.form(WindowId::RecordEntry).hwnd()].description,
              "Вы прошли до " + game.session.records().tabl.window->Label2.caption + " уровня! Введите своё имя");
    EXPECT_EQ(annotations.said[game.form(WindowId::WinnerView).hwnd()].description, "-1 Раунд");
    EXPECT_EQ(annotations.said[game.form(WindowId::RecordEntry).control(RecordEntryControl::Label1)].name,
              "Вы прошли до " + game.session.records().tabl.window->Label2.caption + " уровня!")
        << "the line's first label is named by the whole line";
    EXPECT_EQ(annotations.said[game.form(WindowId::WinnerView).control(WinnerViewControl::Label1)].name, "-1 Раунд");

    const Form& pobeda = game.form(WindowId::RecordEntry);
    HWND box = pobeda.control(RecordEntryControl::Text1);
    EXPECT_EQ(annotations.said[box].name, "Введите своё имя");
    // Without the annotation too, as the system reads an edit control: the static control just above it.
    EXPECT_EQ(GetWindow(box, GW_HWNDPREV), pobeda.control(RecordEntryControl::Label4));
    const Read read = readBack(box);
    EXPECT_EQ(read.name, "Введите своё имя");
    EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(shownText(pobeda.control(RecordEntryControl::Label4)), "Введите своё имя");
}

TEST(Win32Accessible, WhatWasSaidOfAWindowGoesWithItAndTheServiceIsLetGoAtTheEnd)
{
    Annotations annotations;
    {
        Game game{Accessible(&annotations)};
        EXPECT_EQ(annotations.references, 1);
        game.session.handle(event::Menu{Command::WinnerView});
        ASSERT_NE(game.screen.form(WindowId::WinnerView), nullptr);
        HWND winner = game.form(WindowId::WinnerView).hwnd();
        ASSERT_TRUE(annotations.said.count(winner));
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
    Game game{Accessible()};
    {
        // Asked on a window of the test's own, so that nothing the test says can pass for what the game said.
        IAccPropServices* probe = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IAccPropServices, reinterpret_cast<void**>(&probe))));
        HWND scratch = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        const HRESULT kept = probe->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                   PROPID_ACC_NAME, L"probe");
        probe->ClearHwndProps(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
        DestroyWindow(scratch);
        probe->Release();
        if (kept == E_NOTIMPL)
            GTEST_SKIP() << "this system's oleacc keeps no annotations";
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
    EXPECT_EQ(readBack(game.form(WindowId::Game).hwnd()).role, ROLE_SYSTEM_CLIENT);
}

}  // namespace
}  // namespace trempal::win32
