// What the Win32 build says: each phrase of the session raised as a UI Automation notification on the main
// window while a screen reader runs, through a stand-in for uiautomationcore.dll; and, under Wine, the game as
// ever with the system's switch on, whether or not Wine's uiautomationcore has the calls.
#include "core/text.h"
#include "session/session.h"
#include "window/win32/platform.h"
#include "window/win32/screen.h"

#include <uiautomationcore.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace trempal::win32 {
namespace {

namespace fs = std::filesystem;

// A provider that only counts its references.
struct Provider final : IRawElementProviderSimple {
    LONG references = 0;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple**) override { return E_NOTIMPL; }
};

struct Raised {
    HWND window;
    std::string text;
    NotificationKind kind;
    NotificationProcessing processing;
};

// What the stand-in calls saw: one provider for each window asked for, and every notification raised on one.
struct Automation {
    static inline Provider provider;
    static inline HWND providedFor = nullptr;
    static inline std::vector<Raised> raised;

    static HRESULT WINAPI hostProvider(HWND window, IRawElementProviderSimple** out)
    {
        providedFor = window;
        provider.AddRef();
        *out = &provider;
        return S_OK;
    }
    static HRESULT WINAPI raise(IRawElementProviderSimple* on, NotificationKind kind, NotificationProcessing processing,
                                BSTR text, BSTR)
    {
        EXPECT_EQ(on, &provider);
        raised.push_back({providedFor, utf8(std::wstring_view(text, SysStringLen(text))), kind, processing});
        return S_OK;
    }
};

fs::path scratch()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return fs::path(temp) / ("trempal-speech-" + std::to_string(GetCurrentProcessId()));
}

// The game on the Win32 windows, after a new game.
struct Game {
    explicit Game(Speech speech) : screen(std::move(speech))
    {
        screen.deliver = [this](const Event& e) { session.handle(e); };
        session.start();
        session.handle(event::Menu{Command::NewGame});
    }
    ~Game() { fs::remove_all(folder); }
    HWND main() { return screen.form(WindowId::Game)->hwnd(); }

    fs::path folder = scratch();
    Win32Platform platform{folder.wstring(), (folder / "old").wstring()};
    Win32Screen screen;
    Session session{platform, platform.recordStore(), screen};
};

TEST(Win32Speech, EachPhraseIsRaisedOnTheMainWindowAsTheImportantMostRecentWhileAScreenReaderRuns)
{
    Automation::raised.clear();
    {
        Game game(Speech({Automation::hostProvider, Automation::raise}, [] { return true; }));
        ASSERT_EQ(Automation::raised.size(), 1u);
        EXPECT_EQ(Automation::raised[0].text,
                  "Новая игра. Уровень 1. Жизни: 5. " + game.session.game().window.rmin.caption + ". Ряд 1, столбец 1");
        game.session.game().state.mines = {};
        game.session.handle(event::Key{vk::Down});
        ASSERT_EQ(Automation::raised.size(), 2u);
        EXPECT_EQ(Automation::raised[1].text, "Нет. Ряд 2, столбец 1");
        for (const Raised& r : Automation::raised) {
            EXPECT_EQ(r.window, game.main());
            EXPECT_EQ(r.kind, NotificationKind_ActionCompleted);
            EXPECT_EQ(r.processing, NotificationProcessing_ImportantMostRecent) << "never dropped for the reader's speech";
        }
    }
    EXPECT_EQ(Automation::provider.references, 0) << "every provider asked for is given back";
}

TEST(Win32Speech, NothingIsRaisedWithoutAScreenReaderOrWithoutTheCalls)
{
    Automation::raised.clear();
    Game off(Speech({Automation::hostProvider, Automation::raise}, [] { return false; }));
    Game noNotification(Speech({Automation::hostProvider, nullptr}, [] { return true; }));
    Game noProvider(Speech({nullptr, Automation::raise}, [] { return true; }));
    EXPECT_TRUE(Automation::raised.empty());
    EXPECT_EQ(Automation::provider.references, 0);
}

// Wine's uiautomationcore may lack UiaRaiseNotificationEvent: with the system's screen reader switch on, the
// game looks the calls up and plays as without them.
TEST(Win32Speech, WithTheSystemsScreenReaderSwitchOnTheGamePlaysAsEver)
{
    BOOL was = FALSE;
    SystemParametersInfoW(SPI_GETSCREENREADER, 0, &was, 0);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENREADER, TRUE, nullptr, 0));
    ASSERT_TRUE(Speech::systemScreenReader());
    {
        Game game{Speech()};
        game.session.game().state.mines = {};
        game.session.handle(event::Key{vk::Right});
        EXPECT_EQ(game.session.game().state.cell, 2);
        EXPECT_EQ(game.session.game().window.igrok.left, 1760);
    }
    SystemParametersInfoW(SPI_SETSCREENREADER, was, nullptr, 0);
}

}  // namespace
}  // namespace trempal::win32
