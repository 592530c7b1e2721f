// Knocks on the X server and the Wayland compositor that the environment names, the way Qt will connect to them.
#include "window/qt/display.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace trempal::qt {
namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool xAnswers(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
}

// A Wayland display is a socket in XDG_RUNTIME_DIR, or anywhere when its name is a whole path.
bool waylandAnswers(const std::string& display)
{
    const std::string path = display.starts_with('/') ? display : variable("XDG_RUNTIME_DIR") + '/' + display;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answered = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(socket);
    return answered;
}

}  // namespace

std::optional<std::string> missingDisplay()
{
    if (!variable("QT_QPA_PLATFORM").empty())
        return std::nullopt;
    const std::string x = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    if (x.empty() && wayland.empty())
        return "Тремпалю нужен графический рабочий стол, а не задана ни переменная DISPLAY, ни WAYLAND_DISPLAY. "
               "Trempal needs a graphical desktop, and neither DISPLAY nor WAYLAND_DISPLAY is set.";
    if ((!x.empty() && xAnswers(x)) || (!wayland.empty() && waylandAnswers(wayland)))
        return std::nullopt;

    std::string named;
    if (!x.empty())
        named = "DISPLAY=" + x;
    if (!wayland.empty())
        named += (named.empty() ? "" : ", ") + ("WAYLAND_DISPLAY=" + wayland);
    return "Тремпалю нужен графический рабочий стол, а дисплей " + named + " недоступен. " +
           "Trempal needs a graphical desktop, and the display " + named + " cannot be reached.";
}

}  // namespace trempal::qt
