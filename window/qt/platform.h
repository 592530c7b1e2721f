// The machine under the Qt build: message boxes, the clock and the winners' table's folder.
#pragma once

#include "core/platform.h"

#include <QIcon>

namespace trempal::qt {

class QtPlatform final : public Platform {
public:
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
    std::optional<std::string> readRecordFile(std::string_view name) override;
    std::optional<std::string> replaceRecordFile(std::string_view name, std::string_view content) override;
    std::string recordPath(std::string_view name) override;
};

// The program's icon in the sizes a title bar and a task bar ask for.
QIcon programIcon();

}  // namespace trempal::qt
