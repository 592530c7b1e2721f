// Whether a desktop is there to show the game's window, and which of Qt's platforms shows it, asked before Qt,
// which aborts without one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trempal::qt {

// What the game starts on.
struct Desktop {
    // The Qt platform to ask for, "xcb" or "wayland"; empty for Qt's own choice, when both answer or the player
    // has chosen one (QT_QPA_PLATFORM, the tests' offscreen one among them), whose own checks then speak, unless
    // the choice is X or Wayland and none of them can open a window.
    std::string platform;
    // When no window can open: one line in Russian and English saying why, naming the variable or package at fault.
    std::optional<std::string> reason;
};

// Where Qt looks for its platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH, the platforms folder of each folder in
// QT_PLUGIN_PATH, then Qt's own.
std::vector<std::string> platformPluginFolders();

// Knocks on the X server and the Wayland compositor that the environment names. Wayland counts only where one of
// `pluginFolders` holds Qt's Wayland plugin; without it, an X server that answers too is taken instead. A platform
// forced to X or Wayland gets a reason when none that it lists answers.
Desktop findDesktop(const std::vector<std::string>& pluginFolders = platformPluginFolders());

}  // namespace trempal::qt
