// A plain widget reads as a frame or a filler to a screen reader; a widget marked here reads as the role it is
// given (a top-level window as a dialog, as a QDialog would; a picture as an image, as a QLabel with a pixmap
// would), with the rest of what Qt tells about a widget unchanged.
#include "window/qt/accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace trempal::qt {
namespace {

constexpr char kRole[] = "trempalAccessibleRole";

QAccessibleInterface* marked(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRole);
    return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

}  // namespace

void exposeAs(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(marked);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRole, static_cast<int>(role));
}

}  // namespace trempal::qt
