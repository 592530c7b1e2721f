// The check before Qt starts: which environments get a reason instead of a window, and what the reason names.
#include "window/qt/display.h"

#include <QLibraryInfo>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace trempal::qt {
namespace {

// An X display number with no server behind it on this machine: no socket, no lock file.
std::string silentXDisplay()
{
    // Counts up from 917 until a number has neither file. A lock file can be there without its
    // socket, so both are looked at: with only a lock for 917 and nothing for 918, the result is
    // ":918".
    for (int n = 917;; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) && !std::filesystem::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
}

// A private XDG_RUNTIME_DIR holding one listening socket, "wayland-answers": a compositor that accepts.
class Environment : public ::testing::Test {
protected:
    Environment()
    {
        // mkdtemp writes the name it made over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/trempal-display-XXXXXX";
        runtime = mkdtemp(pattern);
        // A plain name in WAYLAND_DISPLAY is looked up in this folder, so "wayland-answers" in a
        // case means the socket bound below.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = runtime + "/wayland-answers";
        // The copy is unchecked, but the path has a fixed length of 43 characters, well within
        // sun_path.
        std::strcpy(address.sun_path, path.c_str());
        // Nothing accepts, so every knock stays queued: room for each case's, or a knock would wait for ever.
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 64) != 0)
            ADD_FAILURE() << "no listening socket at " << path;
    }
    ~Environment() override
    {
        // Closing a Unix socket leaves its file behind; removing the folder takes it away, along
        // with the plugin folders a derived fixture made there.
        close(listener);
        std::filesystem::remove_all(runtime);
    }

    std::string runtime;
    int listener = -1;
};

using Variable = std::optional<std::string>;  // nullopt: not set at all

void put(const char* name, const Variable& value)
{
    // Keeps "not set" apart from "set but empty": nullopt removes the variable, while an empty
    // string is set as such. The 1 lets a case overwrite what the one before it left.
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

struct Case {
    const char* what;
    Variable platform;    // QT_QPA_PLATFORM
    Variable x;           // DISPLAY
    Variable wayland;     // WAYLAND_DISPLAY
    bool waylandPlugin;   // whether the plugin folder holds Qt's Wayland plugin
    std::string started;  // the platform asked for, "" for Qt's own choice
    std::string named;    // what the reason must name; empty when the game may start
};

class Desktops : public Environment {
protected:
    Desktops()
    {
        std::filesystem::create_directories(with);
        std::filesystem::create_directories(without);
        // The two folders differ in the file name a Wayland plugin goes by. The second holds the X
        // plugin, so it stands for a Qt that is installed but lacks Wayland.
        std::ofstream(with / "libqwayland-generic.so") << "";
        std::ofstream(without / "libqxcb.so") << "";
    }

    void expect(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // All three variables are put for each case, unset ones included, so nothing carries
            // over from the case before.
            put("QT_QPA_PLATFORM", c.platform);
            put("DISPLAY", c.x);
            put("WAYLAND_DISPLAY", c.wayland);

            const Desktop desktop = findDesktop({(c.waylandPlugin ? with : without).string()});
            EXPECT_EQ(desktop.platform, c.started);
            if (c.named.empty()) {
                // The streamed part runs only when the check fails, that is, when there is a
                // reason to dereference.
                EXPECT_FALSE(desktop.reason) << *desktop.reason;
                continue;
            }
            // Guards the dereference below. A failure here returns from expect, so the cases after
            // it are not run.
            ASSERT_TRUE(desktop.reason);
            const std::string& reason = *desktop.reason;
            EXPECT_NE(reason.find(c.named), std::string::npos) << reason;
            EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line: " << reason;
        }
    }

    // Built from runtime, which the base class has filled by then, and ready before the
    // constructor's body creates the folders.
    const std::filesystem::path with = runtime + "/with", without = runtime + "/without";  // Qt's Wayland plugin
};

TEST_F(Desktops, AReasonOnlyWhenNoDisplayThatQtCanUseAnswersAndEachAloneAskedForByName)
{
    const std::string silent = silentXDisplay();
    // Worked through: with a silent X, "wayland-answers" and the plugin, only Wayland can be used,
    // so "wayland" is asked for and no reason given. Take the plugin away and nothing is left to
    // start on, so the reason names qt6-wayland. Where QT_QPA_PLATFORM is set, the platform stays
    // "", as Qt reads that variable itself.
    expect({
        {"nothing set", {}, {}, {}, true, "", "neither DISPLAY nor WAYLAND_DISPLAY"},
        {"both set but empty", {}, "", "", true, "", "neither DISPLAY nor WAYLAND_DISPLAY"},
        {"the tests' offscreen platform", "offscreen", {}, {}, false, "", ""},
        {"an X display with no server", {}, silent, {}, true, "", "DISPLAY=" + silent},
        {"a Wayland socket that is not there", {}, {}, "wayland-gone", true, "", "WAYLAND_DISPLAY=wayland-gone"},
        {"a Wayland socket that accepts", {}, {}, "wayland-answers", true, "wayland", ""},
        {"the same socket by its whole path", {}, {}, runtime + "/wayland-answers", true, "wayland", ""},
        {"a silent X beside a live Wayland", {}, silent, "wayland-answers", true, "wayland", ""},
        {"neither answers", {}, silent, "wayland-gone", true, "", "DISPLAY=" + silent + ", WAYLAND_DISPLAY=wayland-gone"},
        {"Wayland alone, and Qt without its plugin", {}, {}, "wayland-answers", false, "", "qt6-wayland"},
        {"a silent X beside Wayland, and no plugin", {}, silent, "wayland-answers", false, "", "qt6-wayland"},
        {"Wayland forced, and no plugin", "wayland", {}, "wayland-answers", false, "", "QT_QPA_PLATFORM=wayland"},
        {"Wayland forced with an option, and no plugin", "wayland-egl:opt", silent, {}, false, "", "qt6-wayland"},
        {"Wayland forced twice over, and no plugin", "wayland;wayland-egl", {}, {}, false, "", "qt6-wayland"},
        {"Wayland forced before a silent X, and no plugin", "wayland;xcb", silent, {}, false, "", "qt6-wayland"},
        {"Wayland forced with its plugin and a compositor", "wayland", {}, "wayland-answers", true, "", ""},
        {"Wayland forced, and no compositor", "wayland", {}, "wayland-gone", true, "", "QT_QPA_PLATFORM=wayland"},
        {"Wayland forced, and its default socket not there", "wayland", silent, {}, true, "", "WAYLAND_DISPLAY="},
        {"X forced, and no X server", "xcb", silent, "wayland-answers", true, "", "DISPLAY=" + silent},
        {"X forced, and no display named", "xcb", {}, {}, true, "", "QT_QPA_PLATFORM=xcb"},
        {"a platform the game cannot knock on: Qt's to check", "vnc", {}, {}, false, "", ""},
        {"a list that ends in one: Qt's to check", "xcb;minimal", silent, {}, false, "", ""},
    });
}

// Run on a private X server by ctest (display_test.with_x), which names it in TREMPAL_LIVE_DISPLAY.
TEST_F(Desktops, WithAnXServerAnsweringTheGameStartsOnXUnlessWaylandAnswersWithQtsPlugin)
{
    const char* live = std::getenv("TREMPAL_LIVE_DISPLAY");
    if (!live)
        GTEST_SKIP() << "no X server named in TREMPAL_LIVE_DISPLAY";
    // Here Wayland needs both an answer and its plugin to count. With both beside a live X the
    // platform is "", Qt's own choice; with either one lacking it is "xcb".
    expect({
        {"X alone", {}, live, {}, true, "xcb", ""},
        {"X beside a silent Wayland", {}, live, "wayland-gone", true, "xcb", ""},
        {"X beside Wayland, and no plugin", {}, live, "wayland-answers", false, "xcb", ""},
        {"X beside Wayland with its plugin: the desktop's choice", {}, live, "wayland-answers", true, "", ""},
        {"X forced", "xcb", live, {}, false, "", ""},
        {"Wayland forced before X, and no plugin: Qt tries X", "wayland;xcb", live, "wayland-answers", false, "", ""},
    });
}

TEST_F(Environment, QtsPluginsAreLookedForWhereQtLooks)
{
    put("QT_QPA_PLATFORM_PLUGIN_PATH", runtime + "/direct");
    // A list parted by colons, whose entries are plugin roots: each gets "/platforms" added. The
    // variable above names the platform folder itself and is taken as it stands.
    put("QT_PLUGIN_PATH", runtime + "/first:" + runtime + "/second");
    const std::vector<std::string> folders = platformPluginFolders();
    // Unset before the first check, as a failing ASSERT_EQ leaves the test at once and the paths
    // would stay set for the tests that follow. The last check also needs them gone.
    put("QT_QPA_PLATFORM_PLUGIN_PATH", {});
    put("QT_PLUGIN_PATH", {});
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], runtime + "/direct");
    EXPECT_EQ(folders[1], runtime + "/first/platforms");
    EXPECT_EQ(folders[2], runtime + "/second/platforms");
    EXPECT_EQ(folders[3], QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    EXPECT_EQ(platformPluginFolders(), std::vector<std::string>{folders[3]}) << "Qt's own alone when neither is set";
}

}  // namespace
}  // namespace trempal::qt
