// The Qt windows on the offscreen platform: the layout as built, keys and menu, and whole games played through them.
#include "rules/field.h"
#include "support/boxes.h"
#include "window/qt/main_window.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QStyle>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trempal {
namespace {

using ::testing::ElementsAre;
using testing::BoxAnswerer;

// Fixture for a window test: a private data folder, something that answers message boxes, and the
// main window, wired together. Tests press keys or edit the game's values directly, then look at
// the widgets, the recorded boxes and the files on disk.
class Window : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the window already exists when
    // XDG_DATA_HOME is set. The tests therefore depend on the data folder being looked up when a
    // table is read or written, not when the window is built.
    Window()
    {
        qputenv("XDG_DATA_HOME", records.path().toUtf8());
        window.show();
        QApplication::setActiveWindow(&window);
        // Key shortcuts and focus need an active window, so a test may press keys as soon as the
        // fixture is ready.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* control(std::string_view name) { return window.field().control(name); }
    // state() and values() return references into the running program, so a test can assign
    // through them. Such an assignment moves no widget by itself: the labels and pictures catch up
    // at window.refresh() or with the next key that is handled.
    GameState& state() { return window.program().game.state; }
    GameWindow& values() { return window.program().game.window; }
    // An unreadable or absent file gives "(missing)", which keeps it apart from an empty file,
    // whose result is an empty string. The file is opened without the Text flag, so "\r\n" reaches
    // the comparison unchanged.
    QString file(const char* name) const
    {
        QFile f(records.path() + "/trempal/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(missing)");
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&window, k, m); }
    // A mine of 0 lies in no cell, so after this no step can hit one. It has to follow the new
    // game, because F2 draws fresh mines and would overwrite the zeros.
    void clearMines()
    {
        for (auto mine : kMines)
            state().*mine = 0;
    }

    // Declaration order matters: members are destroyed in reverse, so the window goes first, while
    // the box answerer and the temporary folder it may still use are alive.
    QTemporaryDir records;
    BoxAnswerer boxes;
    qt::MainWindow window;
};

// Types text as a keyboard would, Cyrillic included, one character a key press.
void type(QWidget* widget, const QString& text)
{
    // The key code is Key_unknown because a line edit inserts the event's text, and Cyrillic
    // letters need no code of their own. Events go straight to the widget, so it need not have the
    // focus.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Compares a built form with its layout table: place, font, label settings and stacking order.
// Pass atCreation as false once captions have been filled with live values, since the texts then
// differ from the table while the rest must still match.
template <class W, std::size_t N>
void expectBuiltAsLaidOut(const qt::Form<W>& form, const ControlLayout<W> (&rows)[N], bool atCreation)
{
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name));
        QWidget* w = form.control(row.name);
        ASSERT_NE(w, nullptr);
        // The table is in twips; left, top, width and height are converted one by one, so rounding
        // is checked for each number separately.
        EXPECT_EQ(w->geometry(), QRect(qt::px(row.left), qt::px(row.top), qt::px(row.width), qt::px(row.height)));
        // A row with 0 points names no font, so there is nothing to compare for it.
        if (row.font.points > 0) {
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), row.font.points);
            EXPECT_TRUE(w->font().bold());
            EXPECT_EQ(w->font().italic(), row.font.italic);
            // This is the family asked for. The one the system really supplies is checked through
            // QFontInfo in the caption test below.
            EXPECT_EQ(w->font().families().front(), "MS Sans Serif");
        }
        // Pictures are QLabels too, so the widget's type alone does not tell. The row must also
        // point to a Label member, or the text checks would run on pictures.
        if (auto* label = qobject_cast<QLabel*>(w); label && std::holds_alternative<Label W::*>(row.control)) {
            // Plain text keeps a winner's name such as "<b>Ёжик</b>" on screen letter for letter;
            // Qt's automatic format would take the tags as markup.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            if (atCreation) {
                EXPECT_EQ(label->text().toStdString(), row.text);
            }
        }
    }
    // Made in reverse, so the first row lies on top of all the others.
    std::vector<std::string_view> stacking;
    // children() lists siblings from the bottom of the stack to the top. Inserting each match at
    // the front turns that round: children c, b, a give a, b, c, which must equal the order of the
    // rows. Children that are in no row are skipped.
    for (QObject* child : form.children())
        for (const auto& row : rows)
            if (child == form.control(row.name))
                stacking.insert(stacking.begin(), row.name);
    std::vector<std::string_view> listed;
    for (const auto& row : rows)
        listed.push_back(row.name);
    EXPECT_EQ(stacking, listed);
}

// Checks the main window twice: before any game, when just the field picture shows, and after a
// new game with the mines made visible, when the remaining pictures have been loaded.
TEST_F(Window, IsBuiltAsLaidOutWithOnlyTheFieldShowing)
{
    EXPECT_EQ(window.windowTitle(), "Тремпаль  v.2.0");
    EXPECT_EQ(window.field().size(), QSize(402, 382));
    // The field starts right under the menu bar, so its own coordinates stay those of the layout
    // whatever height the menu has.
    EXPECT_EQ(window.field().mapTo(&window, QPoint(0, 0)).y(), window.menuBar()->height());
    EXPECT_EQ(window.field().mapToGlobal(QPoint(0, 0)), QPoint(201, 160));
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    expectBuiltAsLaidOut(window.field(), kGameControls, true);
    for (const auto& row : kGameControls)
        EXPECT_EQ(control(row.name)->isVisible(), row.name == "Image1") << row.name;
    const auto pixmap = [&](const char* name) { return static_cast<QLabel*>(control(name))->pixmap().size(); };
    EXPECT_EQ(pixmap("Image1"), QSize(232, 232));
    EXPECT_EQ(pixmap("igrok"), QSize(0, 0)) << "a hidden picture is not decoded yet";
    key(Qt::Key_F2);
    // Any cell number would do here: a mine has to lie in some cell for showAllMines() to show its
    // picture, and a picture has no size until it is first shown.
    for (auto mine : kMines)
        state().*mine = 30;
    window.program().showAllMines();
    window.refresh();
    EXPECT_EQ(pixmap("igrok"), QSize(26, 26));
    EXPECT_EQ(pixmap("exit1"), QSize(26, 26));
    for (const char* mine : {"m1", "m2", "m3", "m4", "m5", "m6", "m7"})
        EXPECT_EQ(pixmap(mine), QSize(18, 18)) << mine;
    // Ten milliseconds a tick; the test with a box held open for 150 ms counts its 15 ticks from
    // this.
    EXPECT_EQ(window.timer().interval(), 10);
}

// Flattens the menu bar in order: a top menu gives its bare caption, an item gives
// "caption|shortcut", and the items of a submenu follow their parent. An item without a shortcut
// ends in a bare "|". The runs of spaces inside captions are part of the comparison.
TEST_F(Window, MenuCaptionsAndShortcutsAreExact)
{
    QStringList items;
    for (QAction* top : window.menuBar()->actions()) {
        items << top->text();
        for (QAction* a : top->menu()->actions()) {
            items << a->text() + "|" + a->shortcut().toString();
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    items << b->text() + "|" + b->shortcut().toString();
        }
    }
    EXPECT_EQ(items, QStringList({"Меню", "Новая игра                |F2", "Таблица победителя|",
                                  "Посмотреть таблицу|", "Создать новую|", "Выход|Ctrl+Q", "Справка",
                                  "Помощь           |F1", "О программе...|"}));
}

// Measures captions with the font each widget ends up with, so a machine lacking the expected font
// fails here instead of showing clipped words.
TEST_F(Window, EveryCaptionFitsItsLabelInTheFontItGets)
{
    const auto fits = [](QWidget* w, const QString& caption) {
        const QFontMetrics m(w->font());
        EXPECT_LE(m.horizontalAdvance(caption), w->width()) << caption.toStdString();
        EXPECT_LE(m.height(), w->height()) << caption.toStdString();
        // QFontInfo reports the font in use after substitution, whereas QFont::family() would just
        // repeat the requested "MS Sans Serif".
        EXPECT_EQ(QFontInfo(w->font()).family(), "Liberation Sans") << "the font the install script brings";
    };
    for (const auto& row : kGameControls)
        if (row.font.points > 0)
            fits(control(row.name), qt::text(row.text));
    // These labels change during play, so the texts they can take are measured as well as the one
    // in the layout.
    for (const char* word : {"Есть", "Нет"})
        fits(control("rmin"), word);
    for (const char* lives : {"5", "0", "-1"})
        fits(control("life"), lives);
    fits(control("Label2"), "88");

    // A two-digit level is used for both record windows: offerRecord() opens the entry form and
    // the command opens the winner view, and refresh() then creates their widgets.
    state().level = 88;
    state().lives = 0;
    qputenv("XDG_DATA_HOME", records.path().toUtf8());
    window.program().records.offerRecord(88);
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_TRUE(window.recordEntry() && window.winnerView());
    // Label2 holds the level in both forms, so "88" is measured there in place of the row's own
    // text.
    for (const auto& row : kRecordEntryControls)
        if (row.name.starts_with("Label"))
            fits(window.recordEntry()->control(row.name), qt::text(row.name == "Label2" ? "88" : row.text));
    for (const auto& row : kWinnerViewControls)
        if (row.name.starts_with("Label"))
            fits(window.winnerView()->control(row.name), qt::text(row.name == "Label2" ? "88" : row.text));
}

// Follows the smiley by hand. A new game starts at cell 1; Right leads to cell 2 and Down adds a
// row of seven, giving cell 9. On screen that is one step of 500 twips each way: 1260 to 1760 and
// 1025 to 1525.
TEST_F(Window, ArrowsStepTheSmileyAndF2StartsANewGame)
{
    EXPECT_FALSE(window.timer().isActive()) << "nothing for the exit check to do";
    key(Qt::Key_F2);
    EXPECT_EQ(state().level, 1);
    EXPECT_TRUE(control("igrok")->isVisible());
    EXPECT_TRUE(control("exit1")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(control("life"))->text(), "5");
    clearMines();

    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(state().cell, 9);
    EXPECT_EQ(control("igrok")->pos(), QPoint(qt::px(1760), qt::px(1525)));
    EXPECT_EQ(static_cast<QLabel*>(control("rmin"))->text(), "Нет");

    // The mine is put one cell to the right of cell 9. Stepping on it costs one of the five lives,
    // shows its picture and sends the smiley back to the start, with no message box while lives
    // remain.
    state().mine4 = 10;
    key(Qt::Key_Right);
    EXPECT_TRUE(control("m4")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(control("life"))->text(), "4");
    EXPECT_EQ(control("igrok")->pos(), QPoint(qt::px(1260), qt::px(1025)));
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(Window, F1DoesNothingAndReachesNoStep)
{
    key(Qt::Key_F1);
    // Leaves the event loop time to deliver anything the key might have queued, so the empty list
    // below means more than that nothing happened at once.
    QTest::qWait(30);
    EXPECT_TRUE(boxes.seen.empty()) << "a step before any new game would end in a game over";
    EXPECT_EQ(state().cell, 0);
}

// Lives are 0 until a new game is started, so a single step ends the game. The ending itself
// leaves lives at 3, and the smiley stays hidden because no game was begun.
TEST_F(Window, AnyKeyBeforeTheFirstNewGameEndsInAGameOver)
{
    key(Qt::Key_A);
    EXPECT_THAT(boxes.seen, ElementsAre(testing::SeenBox{"GAME OVER", "Конец игры", QMessageBox::Warning}));
    EXPECT_EQ(state().lives, 3);
    EXPECT_FALSE(control("igrok")->isVisible());
}

// Plays a level through real keys and the real timer: a hit first, then the way to the exit, the
// box, and the start of level 2.
TEST_F(Window, AGameIsPlayedToTheExitAndOnToTheNextLevel)
{
    key(Qt::Key_F2);
    clearMines();
    state().mine2 = 2;
    // Writing the mine's number does not move its picture, so the picture is placed on cell 2 by
    // hand. placeMinePictures() does this for all the mines at once.
    values().m2.left = minePlace(2).left;
    values().m2.top = minePlace(2).top;
    key(Qt::Key_Right);  // onto the mine
    EXPECT_TRUE(control("m2")->isVisible());
    EXPECT_EQ(state().lives, 4);

    // Down the left edge, then along the bottom row.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Down);
    // Runs while the box is still open. It shows the order of things: the smiley is drawn on the
    // exit and the level still reads 1, and both change after the box is answered.
    boxes.whileOpen = [&](const testing::SeenBox&) {
        EXPECT_EQ(control("igrok")->pos(), QPoint(qt::px(4260), qt::px(4025))) << "the smiley stands on the exit";
        EXPECT_EQ(static_cast<QLabel*>(control("Label2"))->text(), "1");
    };
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right);
    // The hit put the smiley back on cell 1; six steps down give 1 + 6 * 7 = 43, and six to the
    // right give 49, the exit.
    ASSERT_EQ(state().cell, 49);
    EXPECT_TRUE(window.timer().isActive()) << "a step onto the exit starts the exit check";
    // The level is completed by the timer's check, not by the key press, so the event loop has to
    // run before the result can be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().level == 2; }, 2000));
    EXPECT_THAT(boxes.seen, ElementsAre(testing::SeenBox{"Уровень пройден!", "Выход", QMessageBox::Warning}));
    EXPECT_EQ(static_cast<QLabel*>(control("Label2"))->text(), "2");
    // The life lost on level 1 stays lost: lives carry over to the next level, and so the label
    // reads 4, not 5.
    EXPECT_EQ(static_cast<QLabel*>(control("life"))->text(), "4");
    EXPECT_FALSE(control("m2")->isVisible());
    EXPECT_EQ(control("igrok")->pos(), QPoint(qt::px(1260), qt::px(1025)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.timer().isActive(); }, 1000)) << "and the next tick stops it";
}

// A message box runs its own event loop, in which the timer goes on ticking while the smiley still
// stands on the exit. One arrival must nevertheless give one box and one new level, not one for
// each tick.
TEST(WindowTimer, ABoxOpenOverManyTicksCompletesOneLevel)
{
    BoxAnswerer boxes(150);  // 15 ticks of the timer while the box is up
    qt::MainWindow window;
    window.show();
    window.program().run(Command::NewGame);
    for (auto mine : kMines)
        window.program().game.state.*mine = 0;
    // Moves the picture to cell 48 and leaves the cell number in the state as it was. The test
    // relies on a step starting from where the smiley's picture stands, so that one press of Right
    // reaches cell 49.
    window.program().game.window.igrok.left = playerPlace(48).left;
    window.program().game.window.igrok.top = playerPlace(48).top;
    window.refresh();
    QTest::keyClick(&window, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.program().game.state.level == 2; }, 3000));
    // About ten more ticks, so that a second box or a jump to level 3 would have time to appear
    // before the counts are checked.
    QTest::qWait(100);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(window.program().game.state.level, 2);
}

// Follows a record from the last lost life through the entry form and the two files to the winner
// view, which must read back what was stored.
TEST_F(Window, ARecordIsEnteredStoredAndShown)
{
    key(Qt::Key_F2);
    clearMines();
    // Level 3 with one life left and a mine in cell 2: the next step to the right ends the game
    // and has a level to offer as a record.
    state().level = 3;
    state().lives = 1;
    state().mine1 = 2;
    key(Qt::Key_Right);  // the last life
    ASSERT_EQ(boxes.seen.size(), 1u);
    ASSERT_NE(window.recordEntry(), nullptr) << "a missing level file reads as level 1, which 3 beats";
    auto* entry = window.recordEntry();
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->windowTitle(), "Победа");
    EXPECT_EQ(entry->size(), QSize(qt::px(5370), qt::px(2370)));
    EXPECT_EQ(entry->mapToGlobal(QPoint(0, 0)), QPoint(qt::px(3510), qt::px(3525)));
    EXPECT_FALSE(entry->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(static_cast<QLabel*>(entry->control("Label2"))->text(), "3");
    // Focus is given within an active window, so the form has to be active before the name box can
    // be checked for it.
    QApplication::setActiveWindow(entry);
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    EXPECT_EQ(QApplication::focusWidget(), entry->control("Text1"));
    // The captions are left out of this comparison, since Label2 already shows 3.
    expectBuiltAsLaidOut(*entry, kRecordEntryControls, false);

    // The tags are there on purpose: the name has to come back from the file and onto the label as
    // typed, not as bold text.
    type(entry->control("Text1"), "<b>Ёжик</b>");
    QTest::keyClick(entry->control("Text1"), Qt::Key_Return);
    QTest::keyClick(entry->control("Text1"), Qt::Key_Escape);
    EXPECT_EQ(file("rec.txt"), "(missing)") << "Enter and Esc store nothing";
    EXPECT_TRUE(entry->isVisible());

    QTest::mouseClick(entry->control("Command1"), Qt::LeftButton);
    // The level and the name go to separate files, each as one line ending in "\r\n".
    EXPECT_EQ(file("rec.txt"), "3\r\n");
    EXPECT_EQ(file("reco.txt"), "<b>Ёжик</b>\r\n");
    EXPECT_FALSE(entry->isVisible());

    // First menu, second item, first entry of its submenu: the command that shows the winner.
    // Changing the order of the menu breaks this path.
    window.menuBar()->actions()[0]->menu()->actions()[1]->menu()->actions()[0]->trigger();
    auto* view = window.winnerView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Победитель");
    EXPECT_EQ(view->size(), QSize(qt::px(4860), qt::px(2010)));
    EXPECT_EQ(view->mapToGlobal(QPoint(0, 0)), QPoint(qt::px(3675), qt::px(3780)));
    expectBuiltAsLaidOut(*view, kWinnerViewControls, false);
    EXPECT_EQ(static_cast<QLabel*>(view->control("Label1"))->text(), "<b>Ёжик</b>");
    EXPECT_EQ(static_cast<QLabel*>(view->control("Label2"))->text(), "3");
    QTest::mouseClick(view->control("Command1"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
}

// The pixels of the text alone: the caption drawn by a label of the same font and size on the window's face.
QImage drawnAlone(QLabel* label)
{
    // Builds a reference picture with no neighbours to cover it. Font, size, alignment and palette
    // are copied from the real label, and margin and indent set to 0, so that any differing pixel
    // comes from what lies over the caption. grab() renders the label without its being shown.
    QLabel alone(label->text());
    alone.setFont(label->font());
    alone.setFixedSize(label->size());
    alone.setAlignment(label->alignment());
    alone.setMargin(0);
    alone.setIndent(0);
    alone.setAutoFillBackground(true);
    alone.setPalette(label->window()->palette());
    return alone.grab().toImage();
}

// Labels in the record windows overlap, so one with a filled background could cut into its
// neighbour's text. Each caption is compared pixel by pixel with a drawing of it alone.
TEST_F(Window, EveryPixelOfARecordWindowsCaptionShowsWhateverLabelLiesOverIt)
{
    for (const auto& row : kGameControls)
        if (std::holds_alternative<Label GameWindow::*>(row.control)) {
            EXPECT_TRUE(control(row.name)->autoFillBackground()) << "the main window's labels stay opaque";
        }
    window.program().records.offerRecord(12);
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_TRUE(window.recordEntry() && window.winnerView());
    const auto expectWhole = [](QWidget* form, const char* name) {
        SCOPED_TRACE(name);
        auto* caption = form->findChild<QLabel*>(name);
        ASSERT_NE(caption, nullptr);
        const QImage alone = drawnAlone(caption);
        // Grabs the entire form and cuts out the caption's rectangle. Grabbing the caption itself
        // would miss the labels stacked above it.
        const QImage shown = form->grab().toImage().copy(caption->geometry());
        // Text starts at the top left, so the bottom right corner is taken as plain background.
        const QRgb face = alone.pixel(alone.width() - 1, alone.height() - 1);
        int ink = 0, lost = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x) {
                // Only pixels of the text count; background may differ where a neighbour draws its
                // own text. Softened edges of letters differ from the background too and are
                // counted as text.
                if (alone.pixel(x, y) == face)
                    continue;
                ++ink;
                lost += shown.pixel(x, y) != alone.pixel(x, y);
            }
        // Without this floor a blank caption would pass, having no pixels to lose.
        EXPECT_GT(ink, 50) << "the caption draws some text";
        EXPECT_EQ(lost, 0) << "of " << ink << " pixels of the text";
    };
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
        expectWhole(window.recordEntry(), name);
    for (const char* name : {"Label2", "Label3"})
        expectWhole(window.winnerView(), name);
}

TEST_F(Window, EveryBoxIsWideEnoughForItsTitleBesideTheTitleBarsButtons)
{
    const QFontMetrics titleFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    std::vector<std::pair<std::string, int>> widths;
    // The width has to be read while the box is open, because key() and trigger() return after it
    // has been answered and closed.
    boxes.whileOpen = [&](const testing::SeenBox& seen) {
        widths.emplace_back(seen.title, QApplication::activeModalWidget()->width());
    };
    key(Qt::Key_A);  // GAME OVER: the narrowest text
    window.menuBar()->actions()[1]->menu()->actions()[1]->trigger();  // About
    ASSERT_EQ(widths.size(), 2u);
    for (const auto& [title, width] : widths) {
        // A title 90 pixels wide with a title bar 24 pixels high, for example, needs a box of at
        // least 90 + 5 * 24 = 210 pixels.
        SCOPED_TRACE(title);
        // The title, an icon and three buttons beside it: as wide as any window manager's title bar needs.
        EXPECT_GE(width, titleFont.horizontalAdvance(qt::text(title)) + 5 * titleBar);
    }
}

// A box belongs to the window that was active when it was raised: first the record form, then the
// main window. The failed write is just a way to raise a box from the form.
TEST_F(Window, AWarningRaisedFromPobedaIsOwnedByIt)
{
    QFile blocker(records.path() + "/trempal");  // a file where the table's folder should be: every write fails
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    window.program().records.offerRecord(4);
    window.refresh();
    auto* entry = window.recordEntry();
    entry->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    QWidget* owner = nullptr;
    // The parent is noted while the box is open. The same callback serves the second box and
    // overwrites the owner, so each check has to come before the next box.
    boxes.whileOpen = [&](const testing::SeenBox&) { owner = QApplication::activeModalWidget()->parentWidget(); };
    QTest::mouseClick(entry->control("Command1"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(owner, entry);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.menuBar()->actions()[1]->menu()->actions()[1]->trigger();  // About, from the main window
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(owner, &window);
}

// The view is still open, but behind the main window, when the command is chosen for the second
// time. The command must bring it forward and not merely leave it visible.
TEST_F(Window, TheWinnerViewChosenAgainComesToTheFrontActive)
{
    QAction* view = window.findChild<QAction*>("pobed");
    view->trigger();
    ASSERT_NE(window.winnerView(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.winnerView()));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.winnerView()));
    EXPECT_EQ(QApplication::activeWindow(), window.winnerView());
}

// Sets the same number in four labels, including the extremes of a 16-bit integer, and checks that
// a label grows to the right by just what the text lacks and that the word after it shifts by the
// same amount.
TEST_F(Window, ANumberWiderThanItsLabelGrowsItAndMovesTheWordAfterIt)
{
    window.program().records.offerRecord(1);
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_TRUE(window.recordEntry() && window.winnerView());
    // One number label under test, with the places it and its follower have in the layout.
    struct Line {
        QWidget* form;
        const char* number;
        const char* follower;  // empty when nothing follows it
        QRect laidOut, followerLaidOut;
    };
    const auto place = [](Twips l, Twips t, Twips w, Twips h) { return QRect(qt::px(l), qt::px(t), qt::px(w), qt::px(h)); };
    const Line lines[] = {
        {window.recordEntry(), "Label2", "Label3", place(2880, 360, 375, 255), place(3240, 360, 975, 255)},
        {window.winnerView(), "Label2", "Label3", place(2640, 600, 375, 375), place(3120, 600, 855, 375)},
        {&window.field(), "Label2", "", place(3720, 240, 615, 495), {}},
        {&window.field(), "life", "", place(3000, 5160, 495, 375), {}},
    };
    for (const char* shown : {"1", "-6", "99", "100", "999", "1000", "-32768", "32767"}) {
        window.program().records.tabl.window->Label2.caption = shown;
        window.program().records.tabl2.window->Label2.caption = shown;
        values().Label2.caption = values().life.caption = shown;
        window.refresh();
        for (const Line& line : lines) {
            SCOPED_TRACE(std::string(shown) + " in " + line.form->objectName().toStdString() + line.number);
            auto* number = line.form->findChild<QLabel*>(line.number);
            const int text = QFontMetrics(number->font()).horizontalAdvance(number->text());
            // The growth is measured from the laid-out width, not from the current one, so it does
            // not add up from one number to the next. A 40-pixel number in a 25-pixel label gives
            // 15; a 10-pixel one gives 0, as labels do not shrink below the layout.
            const int grown = std::max(0, text - line.laidOut.width());
            EXPECT_EQ(number->geometry(), line.laidOut.adjusted(0, 0, grown, 0));
            EXPECT_GE(number->width(), text) << "the whole number shows";
            if (std::string_view(shown) == "-32768") {
                EXPECT_GT(grown, 0) << "the widest number does not fit any of these labels as laid out";
            }
            if (*line.follower) {
                EXPECT_EQ(line.form->findChild<QLabel*>(line.follower)->geometry(),
                          line.followerLaidOut.translated(grown, 0));
            }
        }
    }
    // Back at a number that fits, everything stands as laid out again.
    window.program().records.tabl.window->Label2.caption = "5";
    // Growth must be undone as well: after the wide numbers a short one brings back both original
    // rectangles.
    window.refresh();
    EXPECT_EQ(window.recordEntry()->control("Label2")->geometry(), place(2880, 360, 375, 255));
    EXPECT_EQ(window.recordEntry()->control("Label3")->geometry(), place(3240, 360, 975, 255));
}

// The pasted text starts and ends with a line break. The one at the end is dropped and the one in
// front becomes a single space, so " и" goes in at position 3 and the cursor ends at 3 + 2 = 5.
TEST_F(Window, APasteIntoTheMiddleOfANameDropsTheBreaksThatEndItAndKeepsTheRest)
{
    window.program().records.offerRecord(4);
    window.refresh();
    auto* box = static_cast<QLineEdit*>(window.recordEntry()->control("Text1"));
    box->setText("АняБоря");
    box->setCursorPosition(3);
    QApplication::clipboard()->setText("\r\nи\r\n");
    box->paste();
    EXPECT_EQ(box->text(), "Аня иБоря");
    EXPECT_EQ(box->cursorPosition(), 5) << "the cursor stays after what was pasted";
    // The program's copy of the name follows the edit at once, with no refresh() in between; that
    // copy is what the next steps work with.
    EXPECT_EQ(window.program().records.tabl.window->Text1.text, "Аня иБоря");
}

// Closing the form is different from hiding it: its values are discarded, nothing is stored, and
// the next record gets a new form with an empty name.
TEST_F(Window, TheCloseBoxDestroysARecordWindowAndTheNextRecordStartsItAfresh)
{
    window.program().records.offerRecord(4);
    window.refresh();
    type(window.recordEntry()->control("Text1"), "Аня");
    EXPECT_EQ(window.program().records.tabl.window->Text1.text, "Аня");
    window.recordEntry()->close();
    QApplication::processEvents();
    EXPECT_FALSE(window.program().records.tabl.window.has_value());
    EXPECT_EQ(file("rec.txt"), "(missing)");
    // The values are gone after the close, but the widget may be deleted a little later, so the
    // event loop gets a moment before the pointer is checked.
    QTest::qWait(10);
    EXPECT_EQ(window.recordEntry(), nullptr);

    values().Label2.caption = "6";
    window.program().records.offerRecord(6);
    window.refresh();
    ASSERT_NE(window.recordEntry(), nullptr);
    EXPECT_EQ(static_cast<QLineEdit*>(window.recordEntry()->control("Text1"))->text(), "");
    EXPECT_EQ(window.program().records.tabl.window->r, 6);
}

}  // namespace
}  // namespace trempal

namespace trempal {
namespace {

// The main fixture plus a double click on the exit picture, for tests of the menu commands, the
// hidden help and the ways to quit.
class Commands : public Window {
protected:
    // A real double click as the window system delivers it: press, release, double click, release.
    void doubleClickExitPicture()
    {
        // The events go to the native window, so Qt itself picks the widget under the pointer.
        // Sent to the picture directly they would arrive even while it is hidden, and the check
        // that a hidden exit takes no double click would mean nothing.
        QWindow* handle = window.windowHandle();
        // The picture is 26 by 26 pixels, so (13, 13) is its middle.
        const QPoint at = control("exit1")->mapTo(&window, QPoint(13, 13));
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    }
};

TEST_F(Commands, AboutShowsItsBoxAndChangesNothing)
{
    window.menuBar()->actions()[1]->menu()->actions()[1]->trigger();
    EXPECT_THAT(boxes.seen, ElementsAre(testing::SeenBox{"Эту игру сделал Лусварин на Квенлар 6.3", "О программе...",
                                                         QMessageBox::Information}));
    EXPECT_EQ(state().lives, 0);
    EXPECT_FALSE(control("igrok")->isVisible());
}

TEST_F(Commands, ADoubleClickOnTheShownExitShowsEveryMineThatLiesInACell)
{
    doubleClickExitPicture();
    EXPECT_FALSE(control("m1")->isVisible()) << "a hidden exit takes no double click";

    key(Qt::Key_F2);
    // The first mine gets 0 and the other six get real cells, so one double click covers both
    // cases.
    const std::int16_t mines[] = {0, 2, 9, 16, 23, 30, 37};
    for (std::size_t i = 0; i < std::size(kMines); ++i)
        state().*kMines[i] = mines[i];
    // A copy, not a reference, so it keeps the values from before the double click for the
    // comparisons below.
    const GameState before = state();
    doubleClickExitPicture();
    EXPECT_FALSE(control("m1")->isVisible()) << "a mine of 0 lies in no cell";
    for (const char* name : {"m2", "m3", "m4", "m5", "m6", "m7"})
        EXPECT_TRUE(control(name)->isVisible()) << name;
    EXPECT_EQ(state().lives, before.lives);
    EXPECT_EQ(state().cell, before.cell);
    EXPECT_EQ(state().mine3, before.mine3);
    EXPECT_EQ(static_cast<QLabel*>(control("rmin"))->text(), qt::text(values().rmin.caption));
    EXPECT_TRUE(boxes.seen.empty());
}

// Ends the program the way `how` does, and tells whether the event loop really ended.
bool endsTheProgram(qt::MainWindow& window, std::function<void()> how)
{
    // Stays true unless the three-second timer fires. That timer also quits the loop, so a failure
    // is reported instead of the test hanging.
    bool ended = true;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        ended = false;
        QCoreApplication::quit();
    });
    giveUp.start(3000);
    // Queued so that it runs once exec() is going: a quit requested before the loop starts would
    // have no effect on it.
    QTimer::singleShot(0, &window, how);
    QApplication::exec();
    return ended;
}

TEST_F(Commands, ANewGameHidesTheMinePicturesAHitOrTheDoubleClickShowed)
{
    key(Qt::Key_F2);
    clearMines();
    state().mine5 = 2;
    key(Qt::Key_Right);
    ASSERT_TRUE(control("m5")->isVisible()) << "the hit shows its mine";
    // Lists the visible mine pictures in the fixed order m1 to m7, so results can be compared with
    // a plain list.
    const auto shownMines = [&] {
        std::vector<std::string> shown;
        for (const char* name : {"m1", "m2", "m3", "m4", "m5", "m6", "m7"})
            if (control(name)->isVisible())
                shown.push_back(name);
        return shown;
    };
    key(Qt::Key_F2);
    EXPECT_THAT(shownMines(), ElementsAre()) << "after a hit";

    doubleClickExitPicture();
    bool anyMine = false;
    for (auto mine : kMines)
        anyMine = anyMine || state().*mine != 0;
    // The draw can leave mines at 0. If it did so for all seven, the double click would show
    // nothing and the check after the next F2 would pass without testing anything.
    ASSERT_TRUE(anyMine) << "the draw laid no mine in a cell: nothing for the double click to show";
    ASSERT_FALSE(shownMines().empty());
    key(Qt::Key_F2);
    EXPECT_THAT(shownMines(), ElementsAre()) << "after the double click";

    // The new game's mines, some of which lie in no cell: the double click shows the others and only them.
    const std::int16_t mines[] = {0, 3, 17, 0, 44, 0, 9};
    // Zeros at the first, fourth and sixth places leave m2, m3, m5 and m7 to be shown.
    for (std::size_t i = 0; i < std::size(kMines); ++i)
        state().*kMines[i] = mines[i];
    placeMinePictures(state(), values());
    window.refresh();
    doubleClickExitPicture();
    EXPECT_THAT(shownMines(), ElementsAre("m2", "m3", "m5", "m7"));
}

TEST_F(Commands, ARightOrMiddleDoubleClickOnTheExitShowsNothing)
{
    key(Qt::Key_F2);
    clearMines();
    state().mine3 = 9;
    placeMinePictures(state(), values());
    window.refresh();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QWindow* handle = window.windowHandle();
        const QPoint at = control("exit1")->mapTo(&window, QPoint(13, 13));
        QTest::mousePress(handle, button, {}, at);
        QTest::mouseRelease(handle, button, {}, at);
        QTest::mouseDClick(handle, button, {}, at);
        QTest::mouseRelease(handle, button, {}, at);
    }
    for (const char* name : {"m1", "m2", "m3", "m4", "m5", "m6", "m7"})
        EXPECT_FALSE(control(name)->isVisible()) << name;
    // Proves that the point clicked and the mine were right, so the silence after the other two
    // buttons is due to the button.
    doubleClickExitPicture();
    EXPECT_TRUE(control("m3")->isVisible()) << "the left button's double click still shows them";
}

TEST_F(Commands, CtrlQBeforeTheFirstNewGameEndsTheProgramWithNoBox)
{
    // Ctrl goes down first, alone: a step then would end a game that never started, and its box take the Q.
    EXPECT_TRUE(endsTheProgram(window, [&] {
        QApplication::setActiveWindow(&window);
        key(Qt::Key_Q, Qt::ControlModifier);
    }));
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(state().cell, 0) << "no step ran";
}

TEST_F(Commands, ModifiersAloneChangeNothingAndShiftAloneIsAStep)
{
    // These keys must not count as steps, or pressing Ctrl on the way to a shortcut would move the
    // smiley or end a game. Shift is the exception: it steps from cell 0 to 1 and, with no game
    // begun, brings the game over box.
    for (Qt::Key modifier : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta, Qt::Key_Super_L,
                             Qt::Key_Super_R}) {
        // Sent as the window system would; QTest has no text for some of these keys.
        QKeyEvent press(QEvent::KeyPress, modifier, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        EXPECT_TRUE(boxes.seen.empty()) << std::hex << modifier;
    }
    EXPECT_EQ(state().cell, 0);
    EXPECT_FALSE(control("igrok")->isVisible());
    key(Qt::Key_Shift);
    EXPECT_THAT(boxes.seen, ElementsAre(testing::SeenBox{"GAME OVER", "Конец игры", QMessageBox::Warning}));
    EXPECT_EQ(state().cell, 1);
}

TEST_F(Commands, CtrlQEndsTheProgramWithTheWinnerViewOpen)
{
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_TRUE(window.winnerView() && window.winnerView()->isVisible());
    // The main window is activated inside the loop, just before the key, because the shortcut
    // belongs to it and the winner view may hold the activation.
    EXPECT_TRUE(endsTheProgram(window, [&] {
        QApplication::setActiveWindow(&window);
        key(Qt::Key_Q, Qt::ControlModifier);
    }));
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(file("rec.txt"), "(missing)") << "nothing is stored";
}

TEST_F(Commands, TheCloseBoxEndsTheProgramWithTheWinnerViewOpen)
{
    window.program().run(Command::WinnerView);
    window.refresh();
    ASSERT_TRUE(window.winnerView() && window.winnerView()->isVisible());
    // An open winner view must not keep the event loop running after the main window has closed.
    EXPECT_TRUE(endsTheProgram(window, [&] { window.close(); }));
}

}  // namespace
}  // namespace trempal

namespace trempal {
namespace {

// Letters and digits keep their ASCII codes, both Enter keys give 13, and keys without a
// counterpart give 0. Meta and the left Super key share 91, while the right one has 92.
TEST(Keys, QtKeysBecomeWindowsVirtualKeyCodes)
{
    const std::pair<int, int> cases[] = {
        {Qt::Key_Left, 37},   {Qt::Key_Up, 38},      {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
        {Qt::Key_A, 65},      {Qt::Key_Z, 90},       {Qt::Key_0, 48},      {Qt::Key_9, 57},
        {Qt::Key_F1, 112},    {Qt::Key_F2, 113},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},  {Qt::Key_unknown, 0},  {Qt::Key_Adiaeresis, 0}, {Qt::Key_AltGr, 165},
        {Qt::Key_Meta, 91},   {Qt::Key_Super_L, 91}, {Qt::Key_Super_R, 92},
    };
    for (const auto& [qtKey, code] : cases)
        EXPECT_EQ(qt::virtualKey(qtKey), code) << std::hex << qtKey;
}

}  // namespace
}  // namespace trempal
