// Whether a desktop is there to show the game's window, asked before Qt, which aborts without one.
#pragma once

#include <optional>
#include <string>

namespace trempal::qt {

// One line in Russian and English saying why no window can open, naming the variable at fault; nothing when
// an X server or a Wayland compositor named in the environment answers, or when the player has chosen a Qt
// platform (QT_QPA_PLATFORM, the tests' offscreen one among them), whose own checks then speak.
std::optional<std::string> missingDisplay();

}  // namespace trempal::qt
