// What a screen reader finds in the Qt windows beyond what Qt gives every widget: the record windows as dialogs,
// the pictures as images, the labels as text to read.
#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

namespace trempal::qt {

// From now on a screen reader is told that `widget` is of `role` (a dialog, a picture), whatever its class.
void exposeAs(QWidget* widget, QAccessible::Role role);

// From now on `label` reads to a screen reader as text, its caption, which a reader's review commands go through
// by character, word and line; its name stays what Qt gives it.
void exposeAsText(QLabel* label);

}  // namespace trempal::qt
