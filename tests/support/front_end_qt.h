// The front-end driver's Qt side: the real Qt windows on the offscreen platform, on the fake platform whose boxes
// are recorded and whose table lives in a scratch folder; for the tests of what Qt alone has.
#pragma once

#include "support/fake_platform.h"
#include "support/front_end.h"
#include "window/qt/screen.h"

#include <QWidget>

namespace trempal::testing {

struct FrontEnd::Parts {
    Parts();

    QWidget* widget(Control c) { return screen.form(c.window)->widget(c.id); }
    // The window itself: the main window for the game's, whose form is its client area.
    QWidget* top(WindowId window);

    FakePlatform platform;
    qt::QtScreen screen;
    Session session{platform, platform.recordStore(), screen};
    std::function<bool(const Event&)> filter;
};

// The Qt key of a Windows virtual-key code, as a keyboard would send it.
Qt::Key qtKey(int virtualKey);

}  // namespace trempal::testing
