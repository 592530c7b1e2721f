// A Qt widget made from a window's layout table and kept in step with the window's plain values.
#pragma once

#include "window/layout.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace trempal::qt {

// Twips to Qt's logical pixels; Qt's own scaling takes them on to the screen's.
inline int px(Twips t) { return static_cast<int>(t >= 0 ? (t + 7) / 15 : -((-t + 7) / 15)); }

QFont font(FontSpec style);
QPixmap picture(Asset asset);
QString text(std::string_view utf8);

// A text box holds one line, so the one-line record file stays one line. Only a paste brings line breaks, and
// it leaves the cursor at the end of what it pasted: the text before the cursor ends where the pasted text does.
class OneLine final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& cursor) const override
    {
        const QString before = line(input.left(cursor));
        input = before + line(input.mid(cursor));
        cursor = static_cast<int>(before.size());
        return Acceptable;
    }

private:
    static QString line(const QString& s) { return QString::fromStdString(pastedLine(s.toStdString())); }
};

// The client area of a window; for the secondary windows also the window itself.
template <class W>
class Form : public QWidget {
public:
    template <std::size_t N>
    Form(W& values, const WindowLayout& window, const ControlLayout<W> (&rows)[N], QWidget* parent = nullptr)
        : QWidget(parent), values_(values), opaqueLabels_(window.opaqueLabels)
    {
        setWindowTitle(text(window.caption));
        setFixedSize(px(window.width), px(window.height));
        // The last made lies on top, so the table's first row is made last.
        for (std::size_t i = N; i-- > 0;)
            controls_.push_back({rows[i], make(rows[i]), nullptr});
        for (std::size_t i = 0; i < N; ++i)
            if (rows[i].number && nextOnLine(rows, i) < N)
                control(rows[i]).follower = &control(rows[nextOnLine(rows, i)]);
        // The tab order is the table's order.
        QWidget* previous = nullptr;
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            if (it->widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous)
                setTabOrder(previous, it->widget);
            else
                it->widget->setFocus();  // the first in the tab order holds the focus when the window shows
            previous = it->widget;
        }
        sync();
    }

    std::function<void(std::string_view name)> clicked;
    std::function<void(std::string_view name)> doubleClicked;
    std::function<void()> closed;  // by its close box

    QWidget* control(std::string_view name) const
    {
        for (const auto& c : controls_)
            if (c.row.name == name)
                return c.widget;
        return nullptr;
    }

    // Brings every widget up to the values the handlers left.
    void sync()
    {
        for (const auto& c : controls_) {
            std::visit([&](auto member) { show(c, values_.*member); }, c.row.control);
        }
        for (const auto& c : controls_)
            if (c.row.number)
                fitNumber(c);
    }

private:
    struct Control {
        ControlLayout<W> row;
        QWidget* widget;
        const Control* follower;  // of a number's label: the label after it on its line
    };

    Control& control(const ControlLayout<W>& row)
    {
        for (auto& c : controls_)
            if (c.row.name == row.name)
                return c;
        return controls_.front();
    }

    static void fitNumber(const Control& c)
    {
        const int laidOut = px(c.row.width);
        const int text = QFontMetrics(c.widget->font()).horizontalAdvance(static_cast<QLabel*>(c.widget)->text());
        const int grown = std::max(0, text - laidOut);
        c.widget->resize(laidOut + grown, c.widget->height());
        if (c.follower)
            c.follower->widget->move(px(c.follower->row.left) + grown, c.follower->widget->y());
    }

    QWidget* make(const ControlLayout<W>& row)
    {
        QWidget* widget = std::visit([&](auto member) { return make(row, values_.*member); }, row.control);
        widget->setObjectName(text(row.name));
        widget->setGeometry(px(row.left), px(row.top), px(row.width), px(row.height));
        if (row.font.points > 0)
            widget->setFont(qt::font(row.font));
        return widget;
    }

    QWidget* make(const ControlLayout<W>&, const Label&)
    {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);  // a caption, a typed name above all, is never markup
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(opaqueLabels_);
        label->setMargin(0);
        label->setIndent(0);
        return label;
    }

    QWidget* make(const ControlLayout<W>&, const Picture&)
    {
        auto* label = new QLabel(this);
        label->installEventFilter(this);
        return label;
    }

    QWidget* make(const ControlLayout<W>& row, TextBox& box)
    {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setValidator(new OneLine(edit));
        edit->setText(text(row.text));
        connect(edit, &QLineEdit::textChanged, this, [&box](const QString& s) { box.text = s.toStdString(); });
        return edit;
    }

    QWidget* make(const ControlLayout<W>& row, const Button&)
    {
        auto* button = new QPushButton(text(row.text), this);
        // Neither default nor cancel: Enter and Esc in the text box do nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this, [this, name = row.name] {
            if (clicked)
                clicked(name);
        });
        return button;
    }

    static void show(const Control& c, const Label& label)
    {
        auto* widget = static_cast<QLabel*>(c.widget);
        const QString caption = text(label.caption);
        if (widget->text() != caption)
            widget->setText(caption);
        widget->setVisible(label.visible);
    }

    static void show(const Control& c, const Picture& values)
    {
        auto* label = static_cast<QLabel*>(c.widget);
        // A picture is decoded the first time it shows: most of them are hidden at start.
        if (values.visible && label->pixmap().isNull())
            label->setPixmap(picture(c.row.picture));
        label->move(px(values.left), px(values.top));
        label->setVisible(values.visible);
    }

    static void show(const Control& c, const TextBox& box)
    {
        auto* edit = static_cast<QLineEdit*>(c.widget);
        const QString typed = text(box.text);
        if (edit->text() != typed)
            edit->setText(typed);
    }

    static void show(const Control&, const Button&) {}

    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (closed)
            closed();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A double click of the left button, as on Windows.
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && doubleClicked) {
            for (const auto& c : controls_)
                if (c.widget == watched)
                    doubleClicked(c.row.name);
        }
        return QWidget::eventFilter(watched, event);
    }

    W& values_;
    const bool opaqueLabels_;
    std::vector<Control> controls_;
};

}  // namespace trempal::qt
