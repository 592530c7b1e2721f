// The Qt menu bar after a lone Alt: it takes the keys, as on Windows, and shows it by highlighting its first title
// until Esc or a second Alt gives them back.
#include "support/qt_game.h"

#include <QMenuBar>
#include <QStyle>

#include <gtest/gtest.h>

namespace trempal {
namespace {

class LoneAlt : public ::testing::Test, protected testing::QtGame<> {
protected:
    LoneAlt()
    {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        session.handle(event::Menu{Command::NewGame});
        state().mines = {};
    }
    QMenuBar& bar() { return *window().menuBar(); }
    // A key as the window system sends it: to whatever holds the keyboard, with Alt's own press carrying Alt.
    void press(Qt::Key k)
    {
        QWidget* focus = QApplication::focusWidget();
        const Qt::KeyboardModifiers held = k == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, focus ? focus : &window(), k, QString(), held);
        focus = QApplication::focusWidget();
        QTest::sendKeyEvent(QTest::Release, focus ? focus : &window(), k, QString(), Qt::NoModifier);
    }
    // How many pixels of «Меню»'s title, as the menu bar draws it now, are in the palette's highlight colour.
    int highlighted()
    {
        const QImage drawn = bar().grab(bar().actionGeometry(bar().actions().front())).toImage();
        const QRgb highlight = bar().palette().color(QPalette::Highlight).rgb();
        int n = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                n += drawn.pixel(x, y) == highlight;
        return n;
    }
    int cell() { return state().cell; }
};

TEST_F(LoneAlt, TheMenuBarTakesTheKeysAndShowsItUntilEscOrASecondAltGivesThemBack)
{
    const QPalette light = QApplication::palette();
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));  // window, then the face of the buttons
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    const struct {
        const char* palette;
        QPalette colours;
        Qt::Key giveBack;
    } cases[] = {{"light", light, Qt::Key_Escape}, {"light", light, Qt::Key_Alt}, {"dark", dark, Qt::Key_Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.palette) + ", given back by " + QKeySequence(c.giveBack).toString().toStdString());
        QApplication::setPalette(c.colours);
        ASSERT_EQ(highlighted(), 0) << "nothing is highlighted while the field has the keys";
        const int before = cell();
        press(Qt::Key_Alt);
        EXPECT_EQ(bar().activeAction(), bar().actions().front());
        EXPECT_GT(highlighted(), 0) << "«Меню» shows that the menu bar has the keys";
        press(Qt::Key_Right);
        EXPECT_EQ(cell(), before) << "Right moves along the menu bar, not the smiley";
        EXPECT_EQ(bar().activeAction(), bar().actions().back());
        press(Qt::Key_Left);
        press(c.giveBack);
        EXPECT_EQ(bar().activeAction(), nullptr);
        EXPECT_EQ(highlighted(), 0);
        press(Qt::Key_Right);
        EXPECT_EQ(cell(), before + 1) << "the field has the keys again";
    }
    QApplication::setPalette(light);
}

}  // namespace
}  // namespace trempal
