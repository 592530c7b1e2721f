// The Win32 services under the game: message boxes and the clock.
#pragma once

#include "core/platform.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace trempal::win32 {

class Win32Platform final : public Platform {
public:
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
};

}  // namespace trempal::win32
