// The machine under the Qt build: message boxes, the clock and the winners' table in the player's data folder.
#pragma once

#include "core/platform.h"
#include "store/record_store.h"

#include <QIcon>

namespace trempal::qt {

class QtPlatform final : public Platform {
public:
    QtPlatform();

    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
    RecordStore& recordStore() { return store_; }

private:
    RecordStore store_;
};

// The program's icon in the sizes a title bar and a task bar ask for.
QIcon programIcon();

}  // namespace trempal::qt
