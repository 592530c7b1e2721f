// What a screen reader finds in the Qt windows beyond what Qt gives every widget: the record windows as dialogs,
// the pictures as images.
#pragma once

#include <QAccessible>

class QWidget;

namespace trempal::qt {

// From now on a screen reader is told that `widget` is of `role` (a dialog, a picture), whatever its class.
void exposeAs(QWidget* widget, QAccessible::Role role);

}  // namespace trempal::qt
