// A plain widget reads as a frame or a filler to a screen reader; a widget marked here reads as the role it is
// given (a top-level window as a dialog, as a QDialog would; a picture as an image, as a QLabel with a pixmap
// would), with the rest of what Qt tells about a widget unchanged. Qt's own label tells its caption only as a
// name, which a reader cannot go through; a marked label also tells it as text.
#include "window/qt/accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace trempal::qt {
namespace {

constexpr char kRole[] = "trempalAccessibleRole";
constexpr char kText[] = "trempalAccessibleText";

// A label's caption as read-only text: no caret, no selection, each character's place from the label's font.
class LabelText final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelText(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(kind);
    }

    // The text box it names is told as labelled by it, as Qt's own label tells its buddy.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy())
            found.append({QAccessible::queryAccessibleInterface(label()->buddy()), QAccessible::Labelled});
        return found;
    }

    QString text(int start, int end) const override { return label()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(label()->text().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    QRect characterRect(int offset) const override
    {
        const QString caption = label()->text();
        if (offset < 0 || offset >= caption.size())
            return {};
        const QFontMetrics metrics = label()->fontMetrics();
        const int left = metrics.horizontalAdvance(caption.left(offset));
        const QRect local(left, 0, metrics.horizontalAdvance(caption.at(offset)), metrics.height());
        return local.translated(label()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QString caption = label()->text();
        const QFontMetrics metrics = label()->fontMetrics();
        const QPoint local = label()->mapFromGlobal(point);
        if (local.y() < 0 || local.y() >= metrics.height())
            return -1;
        for (int i = 0; i < caption.size(); ++i)
            if (local.x() >= 0 && local.x() < metrics.horizontalAdvance(caption.left(i + 1)))
                return i;
        return -1;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* marked(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->property(kText).toBool())
        return new LabelText(label);
    const QVariant role = widget->property(kRole);
    return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(marked);
        return true;
    }();
    (void)installed;
}

}  // namespace

void exposeAs(QWidget* widget, QAccessible::Role role)
{
    install();
    widget->setProperty(kRole, static_cast<int>(role));
}

void exposeAsText(QLabel* label)
{
    install();
    label->setProperty(kText, true);
}

}  // namespace trempal::qt
