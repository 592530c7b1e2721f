// A Qt widget made from a window's model, applying the model's changes, telling its events.
#pragma once

#include "core/events.h"
#include "window/model.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

class QLabel;
class QLineEdit;

namespace trempal::qt {

QRect toQRect(const Rect& r);

// The one scale of everything a window shows: the screen's own factor, unrounded (1.5 at 144 dots per inch), for
// places and sizes, fonts and pictures alike, so a caption keeps its proportion to its label at any scale. Rounded,
// the places would go to 2 while the fonts stay at 1.5. The pictures keep sharp by themselves (PictureView).
inline constexpr auto kScaling = Qt::HighDpiScaleFactorRoundingPolicy::PassThrough;

QFont font(FontSpec style);
QImage picture(Asset asset);
QString text(std::string_view utf8);

// A picture control: its bitmap drawn over the whole control by nearest neighbour, so that at any device pixel
// ratio each pixel of the bitmap is a block of device pixels (one more or less at a ratio such as 1.5) and no
// colour shows that the bitmap does not have. A QLabel smooths a pixmap it draws at another ratio.
class PictureView final : public QWidget {
public:
    using QWidget::QWidget;
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);

private:
    void paintEvent(QPaintEvent*) override;

    QImage picture_;
};

// The client area of a window; for the record windows also the window itself.
class Form final : public QWidget {
public:
    Form(WindowId id, std::span<const ControlValue> values);

    // Brings every widget to the value of the same index.
    void update(std::span<const ControlValue> values);

    template <class Id>
    QWidget* widget(Id id) const { return widgets_.at(static_cast<std::size_t>(id)); }
    const WindowModel& model() const { return model_; }

    std::function<void(const Event&)> deliver;

private:
    QWidget* make(const Label&);
    QWidget* make(const Picture&);
    QWidget* make(const TextBox&);
    QWidget* make(const Button&);
    void apply(const Changes& changes);
    // Text in a font as Qt resolves it for a control that paints in it: a caption's width, a line's height.
    const QWidget* paintingIn(FontSpec style) const;
    int measure(std::string_view caption, FontSpec style) const;
    int lineHeight(FontSpec style) const;

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    WindowId id_;
    WindowModel model_;
    std::vector<QWidget*> widgets_;  // by control id
    bool updating_ = false;          // a text set from its value is not the player's typing
    const MeasureText measurer_ = [this](std::string_view caption, FontSpec style) { return measure(caption, style); };
};

}  // namespace trempal::qt
