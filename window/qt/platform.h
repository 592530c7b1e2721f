// The machine under the Qt build: message boxes and the clock, the program's icon and Qt's own language.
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

// Qt's own texts (a text box's context menu, a box's button) in Russian from here on, as the game's are whatever
// the locale, where Qt's translations are installed; once the application exists.
void translateQtIntoRussian();

}  // namespace trempal::qt
