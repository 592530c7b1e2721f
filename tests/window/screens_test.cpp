// The Qt windows on the screens of screens.json: a 320 × 240 one, the first and so the one every window opens on,
// then screens of 96, 144 and 192 dots per inch, at device pixel ratios 1, 1.5 and 2 with the game's scaling.
#include "rules/field.h"
#include "support/qt_game.h"

#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace trempal {
namespace {

QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    ADD_FAILURE() << "no screen " << name << ": the tests run with QT_QPA_PLATFORM=offscreen:configfile=screens.json";
    return QGuiApplication::primaryScreen();
}

class Screens : public ::testing::Test, protected testing::QtGame<> {
protected:
    // Every window made and shown: the main one, «Победа» and «Победитель».
    Screens()
    {
        session.records().offerRecord(12);
        menu("pobed");
    }
    std::vector<QWidget*> windows()
    {
        return {&window(), screen.form(WindowId::RecordEntry), screen.form(WindowId::WinnerView)};
    }
};

TEST_F(Screens, OnASmallScreenEveryWindowLiesWithinItMovedJustEnough)
{
    const QRect area = screenNamed("1: 320 x 240")->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), area);
    for (QWidget* w : windows()) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        ASSERT_TRUE(w && w->isVisible());
        const QRect frame = w->frameGeometry();
        EXPECT_GT(frame.width(), area.width()) << "each is wider than this screen: it goes to the left edge";
        EXPECT_EQ(frame.left(), area.left());
        if (frame.height() > area.height()) {
            EXPECT_EQ(frame.top(), area.top());
        } else {
            EXPECT_EQ(frame.bottom(), area.bottom()) << "laid out too low: moved up, and no further";
        }
    }
    EXPECT_EQ(window().frameGeometry().topLeft(), area.topLeft()) << "the main window is larger both ways";
    EXPECT_LT(screen.form(WindowId::RecordEntry)->frameGeometry().top(), area.bottom() - 100)
        << "«Победа» shows its name box and OK button";
}

// The colours of a picture, and whether a device pixel shows the bitmap by nearest neighbour: the pixel of the
// bitmap under its centre, or under the centre of a neighbouring device pixel, where the blocks meet at 1.5.
struct Sharpness {
    int pixels = 0, otherColours = 0, offPlace = 0;
};

Sharpness sharpness(const QImage& shown, const QRectF& place, const QImage& bitmap, qreal ratio)
{
    std::set<QRgb> colours;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            colours.insert(bitmap.pixel(x, y));
    const auto source = [](qreal device, qreal start, qreal ratio, int size) {
        return std::clamp(static_cast<int>(std::floor((device + 0.5 - start) / ratio)), 0, size - 1);
    };
    const QRectF device(place.topLeft() * ratio, place.size() * ratio);
    Sharpness s;
    for (int y = static_cast<int>(std::ceil(device.top())); y < static_cast<int>(std::floor(device.bottom())); ++y)
        for (int x = static_cast<int>(std::ceil(device.left())); x < static_cast<int>(std::floor(device.right())); ++x) {
            const QRgb seen = shown.pixel(x, y);
            ++s.pixels;
            s.otherColours += !colours.count(seen);
            bool placed = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    placed = placed || bitmap.pixel(source(x + dx, device.left(), ratio, bitmap.width()),
                                                    source(y + dy, device.top(), ratio, bitmap.height())) == seen;
            s.offPlace += !placed;
        }
    return s;
}

// How far the ink of a label's caption reaches across it, in its own logical pixels, as drawn at its ratio.
int inkWidth(QLabel* label)
{
    const QImage drawn = label->grab().toImage();
    const QRgb face = label->palette().color(label->backgroundRole()).rgb();
    int left = drawn.width(), right = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != face) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : static_cast<int>(std::lround((right - left + 1) / drawn.devicePixelRatio()));
}

struct Ratio {
    const char* screen;
    qreal ratio;
};
constexpr Ratio kRatios[] = {{"2: 96 dpi", 1}, {"3: 144 dpi", 1.5}, {"4: 192 dpi", 2}};

class Scales : public Screens {
protected:
    void moveTo(const Ratio& r)
    {
        for (QWidget* w : windows())
            w->setScreen(screenNamed(r.screen));
        ASSERT_DOUBLE_EQ(gameForm().devicePixelRatioF(), r.ratio);
    }
    // Each shown picture of the main window but the field when `field` is false, as drawn now.
    void expectSharpPictures(qreal ratio, bool field)
    {
        const QImage shown = gameForm().grab().toImage();
        for (std::size_t i = 0; i < std::size(kGameControls); ++i) {
            if (kGameControls[i].picture == Asset::None || (kGameControls[i].picture == Asset::Field) != field)
                continue;
            auto* view = static_cast<qt::PictureView*>(control(i));
            if (!view->isVisible())
                continue;
            SCOPED_TRACE(std::string(kGameControls[i].name));
            const Sharpness s = sharpness(shown, view->geometry(), qt::picture(kGameControls[i].picture), ratio);
            EXPECT_GT(s.pixels, 0);
            EXPECT_EQ(s.otherColours, 0) << "of " << s.pixels << " device pixels";
            EXPECT_EQ(s.offPlace, 0) << "of " << s.pixels << " device pixels";
        }
    }
};

TEST_F(Scales, EveryPictureIsItsBitmapBlockForBlock)
{
    // The field alone, as at start; then the game's other pictures over it, none over another.
    for (const Ratio& r : kRatios) {
        SCOPED_TRACE(r.screen);
        moveTo(r);
        expectSharpPictures(r.ratio, true);
    }
    session.handle(event::Menu{Command::NewGame});
    const int cells[] = {10, 12, 20, 26, 30, 38, 44};
    for (std::size_t i = 0; i < values().minePictures.size(); ++i)
        values().minePictures[i] = {minePlace(cells[i]).left, minePlace(cells[i]).top, true};
    session.present();
    for (const Ratio& r : kRatios) {
        SCOPED_TRACE(r.screen);
        moveTo(r);
        expectSharpPictures(r.ratio, false);
    }
}

TEST_F(Scales, EveryCaptionFitsItsLabelAndKeepsItsProportionToIt)
{
    session.handle(event::Menu{Command::NewGame});
    std::map<std::string, int> inkAtOne;  // by window and label
    for (const Ratio& r : kRatios) {
        SCOPED_TRACE(r.screen);
        moveTo(r);
        for (QWidget* w : windows()) {
            auto* form = w == &window() ? &gameForm() : static_cast<qt::Form*>(w);
            for (QLabel* label : form->findChildren<QLabel*>()) {
                if (label->text().isEmpty())
                    continue;
                const std::string key = w->windowTitle().toStdString() + " " + label->objectName().toStdString();
                SCOPED_TRACE(key + " «" + label->text().toStdString() + "»");
                const QFontMetrics metrics(label->font(), label);
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << "cut at the right";
                EXPECT_LE(metrics.height(), label->height()) << "cut at the bottom";
                const int ink = inkWidth(label);
                EXPECT_GT(ink, 0);
                if (r.ratio == 1)
                    inkAtOne[key] = ink;
                else
                    EXPECT_NEAR(ink, inkAtOne[key], 1 + inkAtOne[key] / 20)
                        << "logical pixels of ink, against " << inkAtOne[key] << " at ratio 1";
            }
        }
    }
}

}  // namespace
}  // namespace trempal
