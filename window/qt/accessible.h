// What a screen reader finds in the Qt windows beyond what Qt gives every widget: the record windows as dialogs.
#pragma once

class QWidget;

namespace trempal::qt {

// From now on a screen reader is told that `window` is a dialog.
void exposeAsDialog(QWidget* window);

}  // namespace trempal::qt
