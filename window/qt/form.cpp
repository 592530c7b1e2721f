// The widgets of a window, one for each control of its model, and the events the player raises on them.
#include "window/qt/form.h"

#include "window/qt/accessible.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResource>
#include <QtEndian>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace trempal::qt {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QFont font(FontSpec style)
{
    QFont f;
    // Linux has no "MS Sans Serif": Liberation Sans keeps Arial's narrow metrics, so every caption fits its label.
    f.setFamilies({text(kFontFamily), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(style.points);
    f.setWeight(QFont::Bold);
    f.setItalic(style.italic);
    return f;
}

namespace {

// Every picture is a BMP of one kind, 24 bits a pixel in rows from the bottom up, each padded to 4 bytes
// (assets/generate.cpp), which one pass turns into the screen's pixels. Qt's own BMP reader, general and through
// a data stream, is slower (bench/NOTES.md).
QImage bitmap(QByteArrayView bmp)
{
    constexpr int kHeaders = 54;
    if (bmp.size() < kHeaders)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(bmp.data());
    const auto number = [bytes](int at) { return qFromLittleEndian<qint32>(bytes + at); };
    const int width = number(18), height = number(22), pixels = number(10);
    const qsizetype stride = (qsizetype{width} * 3 + 3) / 4 * 4;
    // Nothing, as from Qt's reader, for a resource that is missing or short.
    if (width <= 0 || height <= 0 || pixels < kHeaders || pixels > bmp.size() ||
        (bmp.size() - pixels) / stride < height)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uchar* bgr = bytes + pixels + (height - 1 - y) * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, bgr += 3)
            line[x] = qRgb(bgr[2], bgr[1], bgr[0]);
    }
    return image;
}

}  // namespace

QImage picture(Asset asset)
{
    static QHash<Asset, QImage> loaded;
    auto it = loaded.find(asset);
    if (it == loaded.end()) {
#define TREMPAL_FILE(asset, file, resource, side) ":/assets/" file,
        static constexpr const char* files[] = {"", TREMPAL_PICTURES(TREMPAL_FILE)};
#undef TREMPAL_FILE
        const QResource file(QString::fromLatin1(files[static_cast<int>(asset)]));
        it = loaded.insert(asset, bitmap(file.uncompressedData()));
    }
    return *it;
}

void PictureView::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PictureView::paintEvent(QPaintEvent*)
{
    // Without SmoothPixmapTransform the painter samples the nearest pixel of the bitmap.
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
}

namespace {

// A text box holds one line of printable characters, so the one-line record file stays one line and shows as
// typed. A paste, a drop or an input method's commit may bring line breaks and other control characters (a key
// types none), and leaves the cursor at the end of what it brought: the text before the cursor ends there.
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

}  // namespace

QRect toQRect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }

Form::Form(WindowId id, std::span<const ControlValue> values)
    // Laid out at the dots per inch that Qt sizes the fonts at: 96 while Qt's own scaling takes the logical pixels
    // on to the screen's, and what a desktop forces the fonts to (Xft.dpi, QT_FONT_DPI) where it does not.
    : id_(id), model_(id, values, logicalDpiY())
{
    const WindowLayout& window = model_.layout();
    // First of all: Qt asks once how a widget reads, at the first change it tells of (a title, a child), and keeps
    // the answer.
    if (window.dialog)
        exposeAs(this, QAccessible::Dialog);
    setWindowTitle(text(window.caption));
    const Rect client = model_.client();
    setFixedSize(client.width, client.height);
    widgets_.resize(values.size());
    // The last made lies on top, so the first in the stacking order is made last.
    for (std::size_t i = values.size(); i-- > 0;) {
        const ControlModel& c = model_.controls()[i];
        QWidget* widget = std::visit([&](const auto* value) { return make(*value); }, values[i]);
        widget->setObjectName(text(c.row->name));
        if (c.row->font.points > 0)
            widget->setFont(qt::font(c.row->font));
        widgets_[i] = widget;
    }
    // A 12-point line is taller than the record windows' 255-twip labels where fonts are forced to 144 dots per
    // inch and more: such a label grows down to show the whole line.
    model_.fitLines([this](FontSpec style) { return lineHeight(style); });
    for (std::size_t i = 0; i < widgets_.size(); ++i)
        if (const auto label = model_.controls()[i].labelledBy)
            static_cast<QLabel*>(widgets_[*label])->setBuddy(widgets_[i]);
    // The tab order is the stacking order; the first in it holds the focus when the window shows.
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets_) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, widget);
        else
            widget->setFocus();
        previous = widget;
    }
    apply(model_.changes(measurer_));
}

void Form::update(std::span<const ControlValue> values)
{
    apply(model_.update(values, measurer_));
}

const QWidget* Form::paintingIn(FontSpec style) const
{
    for (std::size_t i = 0; i < widgets_.size(); ++i)
        if (const FontSpec f = model_.controls()[i].row->font; f.points == style.points && f.italic == style.italic)
            return widgets_[i];
    return nullptr;
}

int Form::measure(std::string_view caption, FontSpec style) const
{
    const QWidget* widget = paintingIn(style);
    return widget ? widget->fontMetrics().horizontalAdvance(text(caption)) : 0;
}

int Form::lineHeight(FontSpec style) const
{
    const QWidget* widget = paintingIn(style);
    return widget ? widget->fontMetrics().height() : 0;
}

void Form::apply(const Changes& changes)
{
    if (changes.description)
        setAccessibleDescription(text(*changes.description));
    for (const ControlChange& change : changes.controls) {
        QWidget* widget = widgets_[change.id];
        const ControlModel& c = model_.controls()[change.id];
        if (change.text) {
            if (c.kind == ControlKind::Label) {
                static_cast<QLabel*>(widget)->setText(text(*change.text));
            } else {
                updating_ = true;
                static_cast<QLineEdit*>(widget)->setText(text(*change.text));
                updating_ = false;
            }
        }
        if (change.rect)
            widget->setGeometry(toQRect(*change.rect));
        if (change.accessibleName)
            widget->setAccessibleName(text(*change.accessibleName));
        if (change.visible) {
            // A picture is decoded the first time it shows: most of them are hidden at start.
            if (c.kind == ControlKind::Picture && *change.visible)
                if (auto* view = static_cast<PictureView*>(widget); view->picture().isNull())
                    view->setPicture(picture(c.row->picture));
            widget->setVisible(*change.visible);
        }
    }
}

QWidget* Form::make(const Label&)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);  // a caption, a typed name above all, is never markup
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(model_.layout().opaqueLabels);
    label->setMargin(0);
    label->setIndent(0);
    exposeAsText(label);
    return label;
}

QWidget* Form::make(const Picture&)
{
    auto* view = new PictureView(this);
    // It paints every pixel of itself (a picture is set before it first shows), so nothing under it is painted
    // first: a step repaints the smiley's old and new places and nothing beneath them.
    view->setAttribute(Qt::WA_OpaquePaintEvent);
    view->installEventFilter(this);
    exposeAs(view, QAccessible::Graphic);
    return view;
}

QWidget* Form::make(const TextBox&)
{
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new OneLine(edit));
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& s) {
        if (updating_)
            return;
        const auto i = static_cast<std::size_t>(std::find(widgets_.begin(), widgets_.end(), edit) - widgets_.begin());
        model_.typed(i, s.toStdString());
        if (deliver)
            deliver(event::Typed{s.toStdString()});
    });
    return edit;
}

QWidget* Form::make(const Button& value)
{
    auto* button = new QPushButton(text(value.caption), this);
    // Neither default nor cancel: Enter and Esc in the text box do nothing. Enter on the button itself presses
    // it, as Space does (eventFilter).
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this] {
        if (deliver)
            deliver(event::Click{id_});
    });
    return button;
}

void Form::closeEvent(QCloseEvent* event)
{
    // What a close box does is the game's to say: the window stays until it is told to go.
    event->ignore();
    if (deliver)
        deliver(event::Closed{id_});
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return true;
        }
    }
    // A double click of the left button, as on Windows. Only the main window has pictures, and only its pictures
    // watch the mouse.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && deliver) {
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            if (widgets_[i] == watched)
                deliver(event::DoubleClick{static_cast<GameControl>(i)});
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace trempal::qt
