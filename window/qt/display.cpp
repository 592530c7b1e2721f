// Knocks on the X server and the Wayland compositor that the environment names, the way Qt will connect to them,
// and looks for Qt's Wayland plugin where Qt will.
#include "window/qt/display.h"

#include <QLibraryInfo>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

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

// Qt's Wayland platform comes as libqwayland-egl.so and libqwayland-generic.so, in the package qt6-wayland.
bool waylandPlugin(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("libqwayland-") && name.ends_with(".so"))
                return true;
        }
    }
    return false;
}

// QT_QPA_PLATFORM lists the platforms Qt tries in turn, each a name with its options after a colon.
std::vector<std::string> forcedPlatforms(const std::string& forced)
{
    std::vector<std::string> names;
    std::istringstream list(forced);
    for (std::string name; std::getline(list, name, ';');)
        if (!name.empty())
            names.push_back(name.substr(0, name.find(':')));
    return names;
}

// A platform the player has forced is Qt's to start, unless every one listed is X or Wayland, which the game can
// knock on, and none of them answers: Qt would abort there. Any other platform is Qt's to check.
Desktop forcedDesktop(const std::string& forced, const std::string& x, const std::string& wayland,
                      const std::vector<std::string>& pluginFolders)
{
    const std::vector<std::string> names = forcedPlatforms(forced);
    const auto isWayland = [](const std::string& name) { return name.starts_with("wayland"); };
    if (names.empty() || !std::ranges::all_of(names, [&](const std::string& n) { return n == "xcb" || isWayland(n); }))
        return {};
    const bool waylandListed = std::ranges::any_of(names, isWayland);
    const bool plugin = waylandListed && waylandPlugin(pluginFolders);
    for (const std::string& name : names) {
        // Qt's Wayland client knocks on wayland-0 when WAYLAND_DISPLAY is not set.
        if (isWayland(name) ? plugin && waylandAnswers(wayland.empty() ? "wayland-0" : wayland)
                            : !x.empty() && xAnswers(x))
            return {};
    }
    if (waylandListed && !plugin)
        return {{}, "Тремпаль не может открыть окно: QT_QPA_PLATFORM=" + forced +
                        " требует Wayland, а модуля Qt для Wayland нет; установите пакет qt6-wayland. Trempal "
                        "cannot open its window: QT_QPA_PLATFORM=" + forced +
                        " asks for Wayland, and Qt has no Wayland plugin; install the package qt6-wayland."};
    const std::string named = "DISPLAY=" + x + ", WAYLAND_DISPLAY=" + wayland;
    return {{}, "Тремпалю нужен графический рабочий стол, а ни один дисплей, которого требует QT_QPA_PLATFORM=" +
                    forced + ", недоступен (" + named + "). Trempal needs a graphical desktop, and no display that "
                    "QT_QPA_PLATFORM=" + forced + " asks for can be reached (" + named + ")."};
}

}  // namespace

std::vector<std::string> platformPluginFolders()
{
    std::vector<std::string> folders;
    if (const std::string direct = variable("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.empty())
        folders.push_back(direct);
    std::istringstream paths(variable("QT_PLUGIN_PATH"));
    for (std::string path; std::getline(paths, path, ':');)
        if (!path.empty())
            folders.push_back(path + "/platforms");
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    return folders;
}

Desktop findDesktop(const std::vector<std::string>& pluginFolders)
{
    const std::string x = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    if (const std::string forced = variable("QT_QPA_PLATFORM"); !forced.empty())
        return forcedDesktop(forced, x, wayland, pluginFolders);
    if (x.empty() && wayland.empty())
        return {{}, "Тремпалю нужен графический рабочий стол, а не задана ни переменная DISPLAY, ни WAYLAND_DISPLAY. "
                    "Trempal needs a graphical desktop, and neither DISPLAY nor WAYLAND_DISPLAY is set."};
    const bool xAnswered = !x.empty() && xAnswers(x);
    const bool waylandAnswered = !wayland.empty() && waylandAnswers(wayland);
    // Each one that answers alone is asked for by name: Qt's first choice may be the other, and abort there.
    if (waylandAnswered && !waylandPlugin(pluginFolders)) {
        if (xAnswered)
            return {"xcb", {}};
        return {{}, "Тремпаль не может открыть окно: отвечает только Wayland (WAYLAND_DISPLAY=" + wayland +
                        "), а модуля Qt для Wayland нет; установите пакет qt6-wayland. Trempal cannot open its "
                        "window: only Wayland answers (WAYLAND_DISPLAY=" + wayland +
                        "), and Qt has no Wayland plugin; install the package qt6-wayland."};
    }
    if (xAnswered != waylandAnswered)
        return {xAnswered ? "xcb" : "wayland", {}};
    if (xAnswered)
        return {};

    std::string named;
    if (!x.empty())
        named = "DISPLAY=" + x;
    if (!wayland.empty())
        named += (named.empty() ? "" : ", ") + ("WAYLAND_DISPLAY=" + wayland);
    return {{}, "Тремпалю нужен графический рабочий стол, а дисплей " + named + " недоступен. " +
                    "Trempal needs a graphical desktop, and the display " + named + " cannot be reached."};
}

}  // namespace trempal::qt
