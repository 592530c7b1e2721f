// The check before Qt starts: which environments get a reason instead of a window, and what the reason names.
#include "window/qt/display.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace trempal::qt {
namespace {

// An X display number with no server behind it on this machine: no socket, no lock file.
std::string silentXDisplay()
{
    // The search starts at 917 and ends only by returning the first number with neither a socket
    // nor a lock file; if ":917" is taken, ":918" is tried next.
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
        // mkdtemp writes the folder's real name over the six X's, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/trempal-display-XXXXXX";
        runtime = mkdtemp(pattern);
        // A bare WAYLAND_DISPLAY name is looked up in this folder, which is how the cases reach
        // the socket by the name "wayland-answers" alone.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = runtime + "/wayland-answers";
        // sun_path is a short fixed array and strcpy does not check its length. The path takes 43
        // characters and a terminator, so a longer folder or socket name must still fit.
        std::strcpy(address.sun_path, path.c_str());
        // Listening is enough: the kernel completes a connection to a listening Unix socket before
        // anyone calls accept, so no thread has to serve it. ADD_FAILURE is used because a fatal
        // assertion cannot return from a constructor.
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0)
            ADD_FAILURE() << "no listening socket at " << path;
    }
    ~Environment() override
    {
        // Closing a Unix socket leaves its file behind; removing the folder takes that file away
        // too.
        close(listener);
        std::filesystem::remove_all(runtime);
    }

    std::string runtime;
    int listener = -1;
};

using Variable = std::optional<std::string>;  // nullopt: not set at all

// An unset variable and one set to "" are different environments, and the cases use both, so
// nullopt and an empty string must not be merged here.
void put(const char* name, const Variable& value)
{
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

struct Case {
    const char* what;
    Variable platform;  // QT_QPA_PLATFORM
    Variable x;         // DISPLAY
    Variable wayland;   // WAYLAND_DISPLAY
    std::string named;  // what the reason must name; empty when the game may start
};

TEST_F(Environment, AReasonOnlyWhenNoNamedDisplayAnswers)
{
    const std::string silent = silentXDisplay();
    const Case cases[] = {
        {"nothing set", {}, {}, {}, "neither DISPLAY nor WAYLAND_DISPLAY"},
        {"both set but empty", {}, "", "", "neither DISPLAY nor WAYLAND_DISPLAY"},
        {"the tests' offscreen platform", "offscreen", {}, {}, ""},
        {"an X display with no server", {}, silent, {}, "DISPLAY=" + silent},
        {"a Wayland socket that is not there", {}, {}, "wayland-gone", "WAYLAND_DISPLAY=wayland-gone"},
        {"a Wayland socket that accepts", {}, {}, "wayland-answers", ""},
        {"the same socket by its whole path", {}, {}, runtime + "/wayland-answers", ""},
        {"a silent X beside a live Wayland", {}, silent, "wayland-answers", ""},
        {"neither answers", {}, silent, "wayland-gone", "DISPLAY=" + silent + ", WAYLAND_DISPLAY=wayland-gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("QT_QPA_PLATFORM", c.platform);
        put("DISPLAY", c.x);
        put("WAYLAND_DISPLAY", c.wayland);

        const auto reason = missingDisplay();
        if (c.named.empty()) {
            EXPECT_FALSE(reason) << *reason;
            continue;
        }
        ASSERT_TRUE(reason);
        EXPECT_NE(reason->find(c.named), std::string::npos) << *reason;
        EXPECT_NE(reason->find("графический рабочий стол"), std::string::npos) << *reason;
        EXPECT_NE(reason->find("graphical desktop"), std::string::npos) << *reason;
        EXPECT_EQ(reason->find('\n'), std::string::npos) << "one line: " << *reason;
    }
}

}  // namespace
}  // namespace trempal::qt
