// The machine under the Qt build: message boxes and the clock, and the program's icon.
#pragma once

#include "core/platform.h"

#include <QIcon>

namespace trempal::qt {

class QtPlatform final : public Platform {
public:
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
};

// The program's icon in the sizes a title bar and a task bar ask for.
QIcon programIcon();

}  // namespace trempal::qt
