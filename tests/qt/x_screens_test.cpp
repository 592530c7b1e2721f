// The Qt windows on a real X server that x_screen.sh sets up: fonts forced to 144 dots per inch with Qt's own
// scaling off, and one screen split into two monitors side by side.
#include "support/qt_game.h"

#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <utility>

namespace trempal {
namespace {

// Checks the windows as drawn on a real X display: that captions fit at the forced font density,
// and that the record windows follow the game to another monitor. SetUp skips the test on any Qt
// platform but xcb, because both conditions come from the X server. Both tests get their windows
// from shownForms, which returns the game first, then «Победа», then «Победитель»; the monitor
// test picks them by index, so that order has to stay.
class OnX : public ::testing::Test, protected testing::QtGame<> {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through tests/qt/x_screen.sh";
    }
    // The main window shown and then «Победа» and «Победитель», a winner named in the table.
    std::vector<qt::Form*> shownForms()
    {
        platform.put("rec.txt", "12\r\n");
        platform.put("reco.txt", "Тестовый Игрок\r\n");
        session.handle(event::Menu{Command::NewGame});
        // Offers the record directly, so «Победа» opens without a game being played to its end.
        session.records().offerRecord(14);
        menu("pobed");
        return {&gameForm(), screen.form(WindowId::RecordEntry), screen.form(WindowId::WinnerView)};
    }
};

using ForcedFontDpi = OnX;

TEST_F(ForcedFontDpi, EveryCaptionFitsItsControlAndLinesRunIntoNoNeighbour)
{
    ASSERT_EQ(gameForm().logicalDpiY(), 144) << "x_screen.sh sets Xft.dpi: 144";
    ASSERT_EQ(gameForm().devicePixelRatio(), 1) << "with QT_ENABLE_HIGHDPI_SCALING=0";
    for (qt::Form* form : shownForms()) {
        ASSERT_TRUE(form && QTest::qWaitForWindowExposed(form->window()));
        for (QWidget* w : form->findChildren<QWidget*>()) {
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(w))
                shown = label->text();
            else if (auto* button = qobject_cast<QPushButton*>(w))
                shown = button->text();
            // Widgets that are neither labels nor push buttons leave `shown` empty, so only
            // captions a player can see are measured.
            if (shown.isEmpty() || !w->isVisible())
                continue;
            SCOPED_TRACE(form->windowTitle().toStdString() + " " + w->objectName().toStdString() + " «" +
                         shown.toStdString() + "»");
            const QFontMetrics metrics = w->fontMetrics();
            EXPECT_LE(metrics.horizontalAdvance(shown), w->width()) << "cut at the right";
            EXPECT_LE(metrics.height(), w->height()) << "cut at the bottom";
            EXPECT_TRUE(form->rect().contains(w->geometry())) << "cut by the window's edge";
        }
        // Each caption on a line of labels ends before the next one's begins: «Уровень» before the level, the
        // level of «Победа» before «уровня!».
        const auto rows = form->model().layout().controls;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto next = nextOnLine(rows, i);
            auto* label = qobject_cast<QLabel*>(form->widget(i));
            auto* after = next ? qobject_cast<QLabel*>(form->widget(*next)) : nullptr;
            if (!label || !after || label->text().isEmpty() || !label->isVisible())
                continue;
            SCOPED_TRACE(form->windowTitle().toStdString() + " «" + label->text().toStdString() + "» before «" +
                         after->text().toStdString() + "»");
            // Measures the drawn text, not the label's box, which may be wider: text 80 wide that
            // starts at x = 100 ends at 180, so a neighbour at 180 passes and one at 179 fails.
            EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()), after->x());
        }
    }
}

using TwoMonitors = OnX;

TEST_F(TwoMonitors, EachRecordWindowOpensAtItsPlaceOnTheMonitorThatShowsTheGame)
{
    const QList<QScreen*> monitors = QGuiApplication::screens();
    ASSERT_EQ(monitors.size(), 2) << "x_screen.sh splits the screen in two";
    QScreen* right = monitors[0]->geometry().x() > monitors[1]->geometry().x() ? monitors[0] : monitors[1];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    window().move(window().pos() + right->geometry().topLeft());
    // A move on X takes effect only after the server has answered, so the test waits until Qt
    // reports the new screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().screen() == right; })) << "the game is on the right monitor";
    const QPoint corner = right->geometry().topLeft();
    // Has to come after the move: the record windows are to open on the monitor where the game
    // stands at that moment.
    const std::vector<qt::Form*> forms = shownForms();
    for (qt::Form* form : {forms[1], forms[2]}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        const Rect laidOut = form->model().client();
        // Position of the client area without its frame, counted from the monitor's corner: with
        // the monitor starting at 1280, 0, a client area at 1400, 90 gives 120, 90.
        const QPoint at = form->mapToGlobal(QPoint(0, 0)) - corner;
        EXPECT_EQ(std::make_pair(at.x(), at.y()), std::make_pair(laidOut.left, laidOut.top))
            << "at its place from the corner of the game's monitor";
    }
}

}  // namespace
}  // namespace trempal
