// A plain top-level widget reads as a frame to a screen reader; a window marked here reads as a dialog, as a
// QDialog would, with the rest of what Qt tells about a widget unchanged.
#include "window/qt/accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace trempal::qt {
namespace {

constexpr char kDialog[] = "trempalDialog";

QAccessibleInterface* dialogs(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(kDialog).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Dialog);
}

}  // namespace

void exposeAsDialog(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(dialogs);
        return true;
    }();
    (void)installed;
    window->setProperty(kDialog, true);
}

}  // namespace trempal::qt
