// The Qt windows on the offscreen platform: the layout as built, keys and menu, and whole games played through them.
#include "rules/field.h"
#include "support/qt_game.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QProcess>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace trempal {
namespace {

using ::testing::ElementsAre;
using testing::Box;

// The fixture of all tests that drive the windows. GoogleTest makes a new one for each test, so
// every test starts with its own main window and with no game begun.
class Window : public ::testing::Test, protected testing::QtGame<> {
protected:
    Window()
    {
        // Menu shortcuts such as F2 work only in the active window, and activation arrives as an
        // event. Without the wait a test's first key could come too early.
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&window(), k, m); }
    // Null while the window does not exist, and again once its close box has destroyed it, so
    // tests check the pointer before using it and ask anew after a close.
    qt::Form* recordEntry() { return screen.form(WindowId::RecordEntry); }
    qt::Form* winnerView() { return screen.form(WindowId::WinnerView); }
};

// Types text as a keyboard would, Cyrillic included, one character a key press.
void type(QWidget* widget, const QString& text)
{
    // The character travels as the event's text, with no key code, since a line edit inserts the
    // text. The loop goes by UTF-16 units, so a character outside the basic plane would arrive as
    // two events.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// The cast is unchecked: pass only widgets that are labels.
QString caption(QWidget* label) { return static_cast<QLabel*>(label)->text(); }

// Every widget where its row puts it, in its font, stacked in the table's order; and a fresh window's widgets
// show the window's values at start.
void expectBuiltAsLaidOut(const qt::Form& form, WindowId id, std::span<const ControlValue> atStart)
{
    // Rows, values and widgets run in parallel under one index, so equal sizes come first. A
    // failing ASSERT in this function ends only the function; the calling test goes on.
    const auto rows = windowLayout(id).controls;
    ASSERT_EQ(rows.size(), atStart.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& row = rows[i];
        SCOPED_TRACE(std::string(row.name));
        QWidget* w = form.widget(i);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName().toStdString(), row.name);
        EXPECT_EQ(w->geometry(), QRect(testing::px(row.left), testing::px(row.top), testing::px(row.width), testing::px(row.height)));
        // A row with 0 points sets no font of its own, so there is nothing to compare.
        if (row.font.points > 0) {
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), row.font.points);
            EXPECT_TRUE(w->font().bold());
            EXPECT_EQ(w->font().italic(), row.font.italic);
            EXPECT_EQ(w->font().families().front(), "MS Sans Serif");
        }
        // The values hold pointers to the labels of a window struct, so the struct behind atStart
        // must outlive this call. get_if adds a pointer of its own, hence the double dereference.
        if (const auto* value = std::get_if<const Label*>(&atStart[i])) {
            auto* label = static_cast<QLabel*>(w);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            EXPECT_EQ(label->text().toStdString(), (*value)->caption);
        }
    }
    // Made in reverse, so the first row lies on top of all the others.
    std::vector<std::string> stacking;
    // Qt lists children from the bottom of the stack to the top. Inserting each at the front turns
    // that round: children C, B, A give A, B, C, the order of the table. Children that are not
    // widgets are passed over.
    for (QObject* child : form.children())
        if (auto* w = qobject_cast<QWidget*>(child))
            stacking.insert(stacking.begin(), w->objectName().toStdString());
    std::vector<std::string> listed;
    for (const ControlRow& row : rows)
        listed.emplace_back(row.name);
    EXPECT_EQ(stacking, listed);
}

TEST_F(Window, IsBuiltAsLaidOutWithOnlyTheFieldShowing)
{
    EXPECT_EQ(window().windowTitle(), "Тремпаль  v.2.0");
    EXPECT_EQ(gameForm().size(), QSize(402, 382));
    // The form begins right below the menu bar, so the bar takes nothing from the 382 pixels of
    // its height.
    EXPECT_EQ(gameForm().mapTo(&window(), QPoint(0, 0)).y(), window().menuBar()->height());
    EXPECT_EQ(gameForm().mapToGlobal(QPoint(0, 0)), QPoint(201, 160));
    EXPECT_FALSE(window().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window().windowFlags() & Qt::WindowCloseButtonHint);
    // A named object rather than a temporary, because the values made from it point to its labels
    // during the check.
    const GameWindow fresh;
    expectBuiltAsLaidOut(gameForm(), WindowId::Game, controls(fresh));
    for (std::size_t i = 0; i < std::size(kGameControls); ++i)
        EXPECT_EQ(control(i)->isVisible(), static_cast<GameControl>(i) == GameControl::Image1) << kGameControls[i].name;
    // Casts without a check, so it is only for the controls that are pictures.
    const auto pixmap = [&](GameControl id) { return static_cast<qt::PictureView*>(control(id))->picture().size(); };
    EXPECT_EQ(pixmap(GameControl::Image1), QSize(232, 232));
    EXPECT_EQ(pixmap(GameControl::igrok), QSize(0, 0)) << "a hidden picture is not decoded yet";
    key(Qt::Key_F2);
    // Pictures are decoded when first shown, so each mine has to be brought up before its size can
    // be read. The double click shows mines that lie in a cell; 30 is one, and all seven may share
    // it.
    state().mines.fill(30);
    session.handle(event::DoubleClick{GameControl::exit1});
    EXPECT_EQ(pixmap(GameControl::igrok), QSize(26, 26));
    EXPECT_EQ(pixmap(GameControl::exit1), QSize(26, 26));
    for (GameControl mine : {GameControl::m1, GameControl::m2, GameControl::m3, GameControl::m4, GameControl::m5,
                             GameControl::m6, GameControl::m7})
        EXPECT_EQ(pixmap(mine), QSize(18, 18)) << static_cast<int>(mine);
    EXPECT_EQ(screen.timer().interval(), 10);
}

TEST_F(Window, MenuCaptionsAndShortcutsAreExact)
{
    // Flattens the menus depth first: a top caption, then each item as "text|shortcut", with the
    // items of a submenu straight after the item that opens it. An item without a shortcut ends in
    // a bare "|".
    QStringList items;
    for (QAction* top : window().menuBar()->actions()) {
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

TEST_F(Window, EveryCaptionFitsItsLabelInTheFontItGets)
{
    // QFontInfo tells the font really used, where font() only repeats the one asked for. The
    // labels ask for "MS Sans Serif", so the widths measured here hold only if that ends up as
    // Liberation Sans.
    const auto fits = [](QWidget* w, const std::string& caption) {
        const QFontMetrics m(w->font());
        EXPECT_LE(m.horizontalAdvance(qt::text(caption)), w->width()) << caption;
        EXPECT_LE(m.height(), w->height()) << caption;
        EXPECT_EQ(QFontInfo(w->font()).family(), "Liberation Sans") << "the font the install script brings";
    };
    // Takes the window struct by value, which keeps it alive while the values point into it.
    // Controls other than labels are skipped, as they have no caption to measure this way.
    const auto everyLabel = [&](qt::Form& form, auto fresh) {
        const auto values = controls(fresh);
        for (std::size_t i = 0; i < values.size(); ++i)
            if (const auto* label = std::get_if<const Label*>(&values[i]))
                fits(form.widget(i), (*label)->caption);
    };
    everyLabel(gameForm(), GameWindow{});
    for (const char* word : {"Есть", "Нет"})
        fits(control(GameControl::rmin), word);
    for (const char* lives : {"5", "0", "-1"})
        fits(control(GameControl::life), lives);
    fits(control(GameControl::Label2), "88");

    // Set before the key, because the game over compares the level with the record at that moment.
    // The record entry window it brings and the winner view opened next are both needed below.
    state().level = 88;
    key(Qt::Key_A);  // no lives before a new game: a game over, and level 88 is a record
    menu("pobed");
    ASSERT_TRUE(recordEntry() && winnerView());
    everyLabel(*recordEntry(), RecordEntryWindow{});
    everyLabel(*winnerView(), WinnerViewWindow{});
    fits(recordEntry()->widget(RecordEntryControl::Label2), "88");
    fits(winnerView()->widget(WinnerViewControl::Label2), "88");
}

// The font families in the packages that the game's Debian package depends on by name (data/depends, where a line
// may name alternatives, "a | b"), as this machine has them installed.
std::set<QString> familiesOfThePackagesDependedOn()
{
    std::set<QString> families;
    std::ifstream list(TREMPAL_RUN_TIME_PACKAGES);
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        // A line "a | b" splits into "a " and " b", hence the trimming. Both alternatives are
        // asked for; one that is not installed lists no files and adds no family.
        for (const QString& package : QString::fromStdString(line).split('|')) {
            QProcess files;
            files.start(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), package.trimmed()});
            files.waitForFinished();
            // Loading a font file is what tells its family names, which need not match the file's
            // name. One file may hold several families.
            for (const QString& file : QString::fromLocal8Bit(files.readAllStandardOutput()).split('\n'))
                if (file.endsWith(QStringLiteral(".ttf")) || file.endsWith(QStringLiteral(".otf")))
                    for (const QString& family : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file)))
                        families.insert(family);
        }
    }
    return families;
}

// The captions and the menus are drawn in fonts that the package brings, not in whatever a bare system has.
TEST_F(Window, EveryTextIsDrawnInAFontOfAPackageThePackageDependsOn)
{
    // execute gives a negative number when the program cannot be started, so a system without
    // dpkg-query is skipped here too.
    if (QProcess::execute(QStringLiteral("dpkg-query"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "no dpkg-query to list the packages' fonts";
    const std::set<QString> brought = familiesOfThePackagesDependedOn();
    // With no families at all, every check below would fail and blame the widgets instead of the
    // list.
    ASSERT_FALSE(brought.empty()) << "no fonts in the packages of " << TREMPAL_RUN_TIME_PACKAGES;
    // Asks for the family the text is drawn in after matching, not the one the widget requests.
    const auto drawnIn = [&](const QFont& font, const char* what) {
        const QString family = QFontInfo(font).family();
        EXPECT_TRUE(brought.contains(family)) << what << " is drawn in " << family.toStdString();
    };
    drawnIn(window().menuBar()->font(), "the menu bar");
    for (QAction* top : window().menuBar()->actions())
        drawnIn(top->menu()->font(), "a menu");
    // The font Qt keeps for the class, read without opening a box, which would block the test.
    drawnIn(QApplication::font("QMessageBox"), "a message box");
    for (QLabel* label : gameForm().findChildren<QLabel*>())
        drawnIn(label->font(), "a label");
}

TEST_F(Window, ArrowsStepTheSmileyAndF2StartsANewGame)
{
    EXPECT_FALSE(screen.timer().isActive()) << "nothing for the exit check to do";
    key(Qt::Key_F2);
    EXPECT_EQ(state().level, 1);
    EXPECT_TRUE(control(GameControl::igrok)->isVisible());
    EXPECT_TRUE(control(GameControl::exit1)->isVisible());
    EXPECT_EQ(label(GameControl::life)->text(), "5");
    // Clears the seven mines the new game laid, so the steps below cannot meet one by chance.
    state().mines = {};

    // Rows are seven cells long: right from cell 1 to 2, then down to 2 + 7 = 9. A cell measures
    // 500 twips each way, so the smiley goes from 1260, 1025 to 1760, 1525.
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(state().cell, 9);
    EXPECT_EQ(control(GameControl::igrok)->pos(), QPoint(testing::px(1760), testing::px(1525)));
    EXPECT_EQ(label(GameControl::rmin)->text(), "Нет");

    // Index 3 belongs to the picture m4, and cell 10 is just right of the smiley's 9. The step
    // onto it takes a life and sends the smiley back to the start cell.
    state().mines[3] = 10;
    key(Qt::Key_Right);
    EXPECT_TRUE(control(GameControl::m4)->isVisible());
    EXPECT_EQ(label(GameControl::life)->text(), "4");
    EXPECT_EQ(control(GameControl::igrok)->pos(), QPoint(testing::px(1260), testing::px(1025)));
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(Window, F1DoesNothingAndReachesNoStep)
{
    key(Qt::Key_F1);
    // Leaves time for queued events, so that a step or a box arriving late would still be seen.
    QTest::qWait(30);
    EXPECT_TRUE(platform.boxes.empty()) << "a step before any new game would end in a game over";
    EXPECT_EQ(state().cell, 0);
}

TEST_F(Window, AnyKeyBeforeTheFirstNewGameEndsInAGameOver)
{
    key(Qt::Key_A);
    EXPECT_THAT(platform.boxes, ElementsAre(Box{"GAME OVER", "Конец игры", BoxStyle::Warning}));
    // The game begins with 0 lives and the game over leaves 3, not the 5 that a new game gives.
    EXPECT_EQ(state().lives, 3);
    EXPECT_FALSE(control(GameControl::igrok)->isVisible());
}

TEST_F(Window, AGameIsPlayedToTheExitAndOnToTheNextLevel)
{
    key(Qt::Key_F2);
    // The second mine lies in cell 2, right of the start, and the others in no cell. Setting the
    // state does not move the picture, so the next two lines put it in place by hand.
    state().mines = {0, 2, 0, 0, 0, 0, 0};
    values().minePictures[1].left = minePlace(2).left;
    values().minePictures[1].top = minePlace(2).top;
    key(Qt::Key_Right);  // onto the mine
    EXPECT_TRUE(control(GameControl::m2)->isVisible());
    EXPECT_EQ(state().lives, 4);

    // Down the left edge, then along the bottom row.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Down);
    // Runs while the message box is up, before the level changes: the smiley must still be seen on
    // the exit and the old level still be shown.
    platform.whileOpen = [&](const Box&) {
        EXPECT_EQ(control(GameControl::igrok)->pos(), QPoint(testing::px(4260), testing::px(4025))) << "the smiley is on the exit";
        EXPECT_EQ(label(GameControl::Label2)->text(), "1");
    };
    // The hit sent the smiley back to cell 1. Six steps down lead to 1 + 6 * 7 = 43, six to the
    // right to 49, the exit. In twips that is 1260 + 3000 and 1025 + 3000, the position checked
    // above.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(state().cell, 49);
    // Looked at before the wait below lets the timer tick, while the exit check is still to come.
    EXPECT_TRUE(screen.timer().isActive()) << "a step onto the exit starts the exit check";
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().level == 2; }, 2000));
    EXPECT_THAT(platform.boxes, ElementsAre(Box{"Уровень пройден!", "Выход", BoxStyle::Warning}));
    EXPECT_EQ(label(GameControl::Label2)->text(), "2");
    // The life lost on the mine stays lost: a new level does not refill the lives, but it hides
    // the mines shown before and puts the smiley back at the start.
    EXPECT_EQ(label(GameControl::life)->text(), "4");
    EXPECT_FALSE(control(GameControl::m2)->isVisible());
    EXPECT_EQ(control(GameControl::igrok)->pos(), QPoint(testing::px(1260), testing::px(1025)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.timer().isActive(); }, 1000)) << "and the next tick stops it";
}

TEST_F(Window, ABoxOpenOverManyTicksCompletesOneLevel)
{
    // The wait runs an event loop inside the tick that opened the box, so further ticks of the 10
    // ms timer arrive before that one is done. None of them may open a second box or add a level.
    platform.whileOpen = [](const Box&) { QTest::qWait(150); };  // 15 ticks of the timer while the box is up
    key(Qt::Key_F2);
    state().mines = {};
    // Only the picture is moved, to cell 48 next to the exit, so one step to the right lands on 49
    // without the walk there.
    values().igrok.left = playerPlace(48).left;
    values().igrok.top = playerPlace(48).top;
    key(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().level == 2; }, 3000));
    // Ten more ticks, in which a second box or level would show up if one were still to come.
    QTest::qWait(100);
    EXPECT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(state().level, 2);
}

TEST_F(Window, ARecordIsEnteredStoredAndShown)
{
    key(Qt::Key_F2);
    // The first mine lies in cell 2 and one life is left, so a single step to the right ends the
    // game at level 3.
    state().mines = {2, 0, 0, 0, 0, 0, 0};
    state().level = 3;
    state().lives = 1;
    key(Qt::Key_Right);  // the last life
    ASSERT_EQ(platform.boxes.size(), 1u);
    ASSERT_NE(recordEntry(), nullptr) << "a missing level file reads as level 1, which 3 beats";
    qt::Form* entry = recordEntry();
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->windowTitle(), "Победа");
    EXPECT_EQ(entry->size(), QSize(testing::px(5370), testing::px(2370)));
    EXPECT_EQ(entry->mapToGlobal(QPoint(0, 0)), QPoint(testing::px(3510), testing::px(3525)));
    EXPECT_FALSE(entry->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(caption(entry->widget(RecordEntryControl::Label2)), "3");
    entry->activateWindow();
    // QApplication::focusWidget is null unless one of the program's windows is active, so the
    // check of the name box has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    QWidget* box = entry->widget(RecordEntryControl::Text1);
    EXPECT_EQ(QApplication::focusWidget(), box);
    // A record entry window differs from a fresh one only in its number, which shows the level
    // reached.
    RecordEntryWindow atStart;
    atStart.Label2.caption = "3";
    expectBuiltAsLaidOut(*entry, WindowId::RecordEntry, controls(atStart));

    // The tags have to come through as plain characters, both in the file and later in the winner
    // view, where a label that took rich text would draw them as bold.
    type(box, "<b>Ёжик</b>");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(file("rec.txt"), "(missing)") << "Enter and Esc store nothing";
    EXPECT_TRUE(entry->isVisible());

    QTest::mouseClick(entry->widget(RecordEntryControl::Command1), Qt::LeftButton);
    EXPECT_EQ(file("rec.txt"), "3\r\n");
    EXPECT_EQ(file("reco.txt"), "<b>Ёжик</b>\r\n");
    EXPECT_FALSE(entry->isVisible());

    // Goes by the real menus rather than the helper: first menu, second item, first entry of its
    // submenu, «Посмотреть таблицу».
    window().menuBar()->actions()[0]->menu()->actions()[1]->menu()->actions()[0]->trigger();
    qt::Form* view = winnerView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Победитель");
    EXPECT_EQ(view->size(), QSize(testing::px(4860), testing::px(2010)));
    EXPECT_EQ(view->mapToGlobal(QPoint(0, 0)), QPoint(testing::px(3675), testing::px(3780)));
    // The expected values are built from the stored record, so this also checks that name and
    // level are read back as they were written.
    WinnerViewWindow shown;
    shown.Label1.caption = "<b>Ёжик</b>";
    shown.Label2.caption = "3";
    expectBuiltAsLaidOut(*view, WindowId::WinnerView, controls(shown));
    QTest::mouseClick(view->widget(WinnerViewControl::Command1), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
}

// The pixels of the text alone: the caption drawn by a label of the same font and size on the window's face.
QImage drawnAlone(QLabel* label)
{
    // Copies whatever affects where the letters fall: caption, font, size and alignment, with no
    // margin or indent. The filled background in the window's palette makes the empty pixels match
    // too. grab draws the label without showing it.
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

TEST_F(Window, EveryPixelOfARecordWindowsCaptionShowsWhateverLabelLiesOverIt)
{
    // Only the kind of each value is asked for below, not the label it points to, as the
    // GameWindow is a temporary that is gone after this line.
    const auto values = controls(GameWindow{});
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::holds_alternative<const Label*>(values[i])) {
            EXPECT_TRUE(control(i)->autoFillBackground()) << "the main window's labels stay opaque";
        }
    // Brings up the record entry window without playing a game; the menu command then opens the
    // winner view as well.
    session.records().offerRecord(12);
    menu("pobed");
    ASSERT_TRUE(recordEntry() && winnerView());
    const auto expectWhole = [](qt::Form* form, auto id) {
        SCOPED_TRACE(static_cast<int>(id));
        auto* caption = static_cast<QLabel*>(form->widget(id));
        const QImage alone = drawnAlone(caption);
        // Grabs the whole form and cuts the label's place out of it, so neighbours lying over the
        // label are in the picture. Grabbing the label alone would not show them.
        const QImage shown = form->grab().toImage().copy(caption->geometry());
        // The text starts at the top left, so the bottom right corner is taken as the colour of
        // the bare background.
        const QRgb face = alone.pixel(alone.width() - 1, alone.height() - 1);
        int ink = 0, lost = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x) {
                // Background pixels are left out, since a neighbour may rightly draw its own text
                // there. Only the pixels of this caption's letters count.
                if (alone.pixel(x, y) == face)
                    continue;
                ++ink;
                lost += shown.pixel(x, y) != alone.pixel(x, y);
            }
        // Without this a caption that draws nothing would pass, having no pixels to lose.
        EXPECT_GT(ink, 50) << "the caption draws some text";
        EXPECT_EQ(lost, 0) << "of " << ink << " pixels of the text";
    };
    for (auto id : {RecordEntryControl::Label1, RecordEntryControl::Label2, RecordEntryControl::Label3,
                    RecordEntryControl::Label4})
        expectWhole(recordEntry(), id);
    for (auto id : {WinnerViewControl::Label2, WinnerViewControl::Label3})
        expectWhole(winnerView(), id);
}

TEST_F(Window, TheWinnerViewChosenAgainComesToTheFrontActive)
{
    menu("pobed");
    ASSERT_NE(winnerView(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(winnerView()));
    // Puts the main window in front first; otherwise the view would still be active from its
    // opening and the second command would prove nothing.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    menu("pobed");
    EXPECT_TRUE(QTest::qWaitForWindowActive(winnerView()));
    EXPECT_EQ(QApplication::activeWindow(), winnerView());
}

// Enter on a focused ОК presses it as Space does, in both record windows; in the name box it does nothing.
TEST_F(Window, EnterOnAFocusedOkPressesItInBothRecordWindows)
{
    key(Qt::Key_F2);
    state().mines = {2, 0, 0, 0, 0, 0, 0};
    state().level = 2;
    state().lives = 1;
    key(Qt::Key_Right);
    qt::Form* entry = recordEntry();
    ASSERT_NE(entry, nullptr);
    entry->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    QWidget* box = entry->widget(RecordEntryControl::Text1);
    type(box, "Тест");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(file("rec.txt"), "(missing)");
    // Tab leads from the name box to the button, so the focus gets there the way a player would
    // bring it.
    QTest::keyClick(box, Qt::Key_Tab);
    QWidget* ok = entry->widget(RecordEntryControl::Command1);
    ASSERT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(file("rec.txt"), "2\r\n");
    EXPECT_EQ(file("reco.txt"), "Тест\r\n");
    EXPECT_FALSE(entry->isVisible());

    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                   {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier},
                   {"Space", Qt::Key_Space, Qt::NoModifier}};
    // Each press hides the view, so every round opens it again from the menu and waits until it is
    // active.
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        menu("pobed");
        qt::Form* view = winnerView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        QWidget* viewOk = view->widget(WinnerViewControl::Command1);
        ASSERT_EQ(view->focusWidget(), viewOk) << "the one control that takes the focus";
        QTest::keyClick(viewOk, press.key, press.modifiers);
        EXPECT_FALSE(view->isVisible());
    }
}

// What a screen reader reads: each label's caption as text it can go through, following the caption, with its
// name beside; the record windows as dialogs described by their whole line.
TEST_F(Window, LabelsReadAsTextThatFollowsTheirCaptionsAndEachRecordWindowIsDescribedByItsLine)
{
    key(Qt::Key_F2);
    // The mine is in cell 3. One step right to cell 2 stands beside it; two steps down then lead
    // over 9 to 16, two rows below the mine's.
    state().mines = {3, 0, 0, 0, 0, 0, 0};
    // Fetched once and used through all the steps, so the check shows that one and the same
    // interface follows the caption as it changes.
    QAccessibleInterface* word = QAccessible::queryAccessibleInterface(screen.form(WindowId::Game)->widget(GameControl::rmin));
    ASSERT_NE(word, nullptr);
    ASSERT_NE(word->textInterface(), nullptr);
    EXPECT_EQ(word->role(), QAccessible::StaticText);
    const struct {
        const char* shown;
        std::vector<Qt::Key> keys;
    } steps[] = {{"Есть", {Qt::Key_Right}}, {"Нет", {Qt::Key_Down, Qt::Key_Down}}};  // beside the mine, then far off
    for (const auto& [shown, keys] : steps) {
        for (Qt::Key k : keys)
            key(k);
        SCOPED_TRACE(shown);
        QAccessibleTextInterface* text = word->textInterface();
        EXPECT_EQ(text->text(0, text->characterCount()), shown);
        EXPECT_EQ(word->text(QAccessible::Name), QString("Рядом мины: ") + shown);
        // A round trip for each character: the middle of its rectangle has to lead back to its own
        // index. An empty rectangle would make that meaningless and is refused first.
        for (int i = 0; i < text->characterCount(); ++i) {
            const QRect place = text->characterRect(i);
            EXPECT_FALSE(place.isEmpty()) << i;
            EXPECT_EQ(text->offsetAtPoint(place.center()), i) << "a character is found where it is drawn";
        }
    }
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(screen.form(WindowId::Game)->widget(GameControl::Label4));
    ASSERT_NE(caption->textInterface(), nullptr);
    EXPECT_EQ(caption->text(QAccessible::Name), caption->textInterface()->text(0, caption->textInterface()->characterCount()))
        << "a caption is its own name";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(screen.form(WindowId::Game))->text(QAccessible::Description).isEmpty());

    // The smiley stands on 16 after the steps above, so a mine in 17 is one step to the right.
    // Level 2 with one life left makes that step a game over with a record.
    state().mines = {17, 0, 0, 0, 0, 0, 0};
    state().level = 2;
    state().lives = 1;
    key(Qt::Key_Right);  // from cell 16 onto the mine, the last life
    ASSERT_NE(recordEntry(), nullptr);
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(recordEntry());
    EXPECT_EQ(entry->role(), QAccessible::Dialog);
    // The line is put together from the three labels around the number and the prompt below, with
    // the level as it stands now.
    EXPECT_EQ(entry->text(QAccessible::Description), "Вы прошли до 2 уровня! Введите своё имя");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(recordEntry()->widget(RecordEntryControl::Label1))->text(QAccessible::Name),
              "Вы прошли до 2 уровня!") << "the line's first label is named by the whole line";
    // The prompt is tied to the name box as its label, which is how a screen reader knows what to
    // say when the box takes the focus.
    QAccessibleInterface* prompt = QAccessible::queryAccessibleInterface(recordEntry()->widget(RecordEntryControl::Label4));
    const auto labelled = prompt->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].first->object(), recordEntry()->widget(RecordEntryControl::Text1));
    type(recordEntry()->widget(RecordEntryControl::Text1), "Тест");
    QTest::mouseClick(recordEntry()->widget(RecordEntryControl::Command1), Qt::LeftButton);

    menu("pobed");
    ASSERT_NE(winnerView(), nullptr);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(winnerView());
    EXPECT_EQ(view->text(QAccessible::Description), "Тест 2 Раунд");
    // A new table has no name and level 1. The empty name must leave no blank at the front, so the
    // line is "1 Раунд". The view's interface from before is used again, as the window stays the
    // same.
    menu("newt");
    menu("pobed");
    EXPECT_EQ(view->text(QAccessible::Description), "1 Раунд") << "read again, the view is described anew";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(winnerView()->widget(WinnerViewControl::Label1))->text(QAccessible::Name),
              "1 Раунд");
}

TEST_F(Window, ANumberWiderThanItsLabelGrowsItAndMovesTheWordAfterIt)
{
    session.records().offerRecord(1);
    menu("pobed");
    ASSERT_TRUE(recordEntry() && winnerView());
    // One number label with the word that moves along with it, each with its place as laid out.
    // followerLaidOut is left empty and unused where follower is -1.
    struct Line {
        qt::Form* form;
        int number;
        int follower;  // -1 when nothing follows it
        QRect laidOut, followerLaidOut;
    };
    const auto place = [](Twips l, Twips t, Twips w, Twips h) { return QRect(testing::px(l), testing::px(t), testing::px(w), testing::px(h)); };
    const Line lines[] = {
        {recordEntry(), int(RecordEntryControl::Label2), int(RecordEntryControl::Label3), place(2880, 360, 375, 255),
         place(3240, 360, 975, 255)},
        {winnerView(), int(WinnerViewControl::Label2), int(WinnerViewControl::Label3), place(2640, 600, 375, 375),
         place(3120, 600, 855, 375)},
        {&gameForm(), int(GameControl::Label2), -1, place(3720, 240, 615, 495), {}},
        {&gameForm(), int(GameControl::life), -1, place(3000, 5160, 495, 375), {}},
    };
    // Short and long numbers, a minus, and both ends of the 16-bit range, of which -32768 has the
    // most characters.
    for (const char* shown : {"1", "-6", "99", "100", "999", "1000", "-32768", "32767"}) {
        // Writes the captions straight into the windows' values; present then carries them to the
        // widgets, where the labels are fitted.
        session.records().tabl.window->Label2.caption = shown;
        session.records().tabl2.window->Label2.caption = shown;
        values().Label2.caption = values().life.caption = shown;
        session.present();
        for (const Line& line : lines) {
            SCOPED_TRACE(std::string(shown) + " in " + line.form->windowTitle().toStdString() + " " +
                         std::to_string(line.number));
            auto* number = static_cast<QLabel*>(line.form->widget(line.number));
            const int text = QFontMetrics(number->font()).horizontalAdvance(number->text());
            // The growth is what the text lacks in room, never less than 0. With 25 pixels laid
            // out, a number 40 wide adds 15 and its follower moves 15 to the right; one 20 wide
            // adds nothing.
            const int grown = std::max(0, text - line.laidOut.width());
            EXPECT_EQ(number->geometry(), line.laidOut.adjusted(0, 0, grown, 0));
            EXPECT_GE(number->width(), text) << "the whole number shows";
            // Makes sure the growing is really put to the test in all four labels.
            if (std::string_view(shown) == "-32768") {
                EXPECT_GT(grown, 0) << "the widest number does not fit any of these labels as laid out";
            }
            if (line.follower >= 0) {
                EXPECT_EQ(line.form->widget(line.follower)->geometry(), line.followerLaidOut.translated(grown, 0));
            }
        }
    }
    // Back at a number that fits, everything stands as laid out again.
    session.records().tabl.window->Label2.caption = "5";
    // The labels have to return to the table's own measures and not keep the widest size they once
    // had.
    session.present();
    EXPECT_EQ(recordEntry()->widget(RecordEntryControl::Label2)->geometry(), place(2880, 360, 375, 255));
    EXPECT_EQ(recordEntry()->widget(RecordEntryControl::Label3)->geometry(), place(3240, 360, 975, 255));
}

// A number's caption is measured only where it could overflow: whatever its label leaves unmeasured must show whole
// all the same, the widest digits and a minus in every length included.
TEST_F(Window, NoNumberIsCutWhereItsLabelLeavesItUnmeasured)
{
    session.records().offerRecord(1);
    menu("pobed");
    ASSERT_TRUE(recordEntry() && winnerView());
    QWidget* const numbers[] = {recordEntry()->widget(RecordEntryControl::Label2),
                                winnerView()->widget(WinnerViewControl::Label2), control(GameControl::Label2),
                                control(GameControl::life)};
    // Ten digits, five lengths, with and without a minus: 100 captions, each tried in four labels.
    // For the digit 8 and length 3 these are "888" and "-888".
    for (char digit = '0'; digit <= '9'; ++digit) {
        for (std::size_t length = 1; length <= 5; ++length) {
            for (const std::string& shown : {std::string(length, digit), '-' + std::string(length, digit)}) {
                session.records().tabl.window->Label2.caption = shown;
                session.records().tabl2.window->Label2.caption = shown;
                values().Label2.caption = values().life.caption = shown;
                session.present();
                for (QWidget* number : numbers)
                    EXPECT_GE(number->width(), number->fontMetrics().horizontalAdvance(caption(number)))
                        << shown << " in " << number->objectName().toStdString();
            }
        }
    }
}

TEST_F(Window, APasteIntoTheMiddleOfANameDropsTheBreaksThatEndItAndKeepsTheRest)
{
    session.records().offerRecord(4);
    // No menu command follows here to bring the window up, so the offered record has to be
    // presented before its widgets can be asked for.
    session.present();
    auto* box = static_cast<QLineEdit*>(recordEntry()->widget(RecordEntryControl::Text1));
    box->setText("АняБоря");
    box->setCursorPosition(3);
    // The break in front becomes one blank and the one at the end goes, so " и" is pasted. It goes
    // in at 3 and has two characters, which puts the cursor at 5.
    QApplication::clipboard()->setText("\r\nи\r\n");
    box->paste();
    EXPECT_EQ(box->text(), "Аня иБоря");
    EXPECT_EQ(box->cursorPosition(), 5) << "the cursor stays after what was pasted";
    // The text in the game's own window value must match the box, since the name is stored from
    // there.
    EXPECT_EQ(session.records().tabl.window->Text1.text, "Аня иБоря");
}

// Nor does a key or an input method's commit (a compose sequence, a dictation) bring a control character: a tab
// would be stored as one.
TEST_F(Window, NoTypedOrComposedControlCharacterReachesTheName)
{
    session.records().offerRecord(4);
    session.present();
    auto* box = static_cast<QLineEdit*>(recordEntry()->widget(RecordEntryControl::Text1));
    // The literal is broken up because a hex escape takes all the hex digits that follow: "\x01c"
    // would be one character, not a control character and a c.
    type(box, QStringLiteral("a\tb\x01" "c\x7f" "d\u0085" "e"));
    EXPECT_EQ(box->text(), "abcde") << "a key that types no printable character types nothing";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\tЖ\u0085"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), "abcde Ж ");
    EXPECT_EQ(session.records().tabl.window->Text1.text, "abcde Ж ");
}

// Qt's own words are Russian too, whatever the locale: the name box's context menu, as Qt makes it.
TEST_F(Window, TheNameBoxsContextMenuSpeaksRussian)
{
    session.records().offerRecord(4);
    session.present();
    auto* box = static_cast<QLineEdit*>(recordEntry()->widget(RecordEntryControl::Text1));
    // createStandardContextMenu hands its menu over to the caller, so the test has to delete it.
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    QStringList words;
    // Strips what is not part of the words: the "&" that marks a letter and the shortcut after the
    // tab. "Cu&t\tCtrl+X" would become "Cut".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            words << action->text().remove('&').section('\t', 0, 0);
    EXPECT_EQ(words.join(", ").toStdString(),
              "Отменить действие, Повторить действие, Вырезать, Копировать, Вставить, Удалить, Выделить всё");
}

TEST_F(Window, TheCloseBoxDestroysARecordWindowAndTheNextRecordStartsItAfresh)
{
    session.records().offerRecord(4);
    session.present();
    type(recordEntry()->widget(RecordEntryControl::Text1), "Аня");
    EXPECT_EQ(session.records().tabl.window->Text1.text, "Аня");
    recordEntry()->close();
    // Lets whatever the close has queued run before the window is looked for.
    QApplication::processEvents();
    EXPECT_FALSE(session.records().tabl.window.has_value());
    EXPECT_EQ(file("rec.txt"), "(missing)");
    EXPECT_EQ(recordEntry(), nullptr);

    session.records().offerRecord(6);
    session.present();
    ASSERT_NE(recordEntry(), nullptr);
    // The new window starts with an empty box: the name typed before the close was thrown away
    // with the old window.
    EXPECT_EQ(static_cast<QLineEdit*>(recordEntry()->widget(RecordEntryControl::Text1))->text(), "");
    EXPECT_EQ(session.records().tabl.window->r, 6);
}

class Commands : public Window {
protected:
    // A real double click as the window system delivers it: press, release, double click, release.
    void doubleClickExitPicture()
    {
        // The clicks go to the native window and not to the picture, so Qt itself finds the widget
        // under the point. That is what lets a test see that a hidden picture gets nothing. The
        // point 13, 13 is the middle of the 26 pixel picture.
        QWindow* handle = window().windowHandle();
        const QPoint at = control(GameControl::exit1)->mapTo(&window(), QPoint(13, 13));
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    }
};

TEST_F(Commands, AboutShowsItsBoxAndChangesNothing)
{
    // Second menu, second item: «О программе...».
    window().menuBar()->actions()[1]->menu()->actions()[1]->trigger();
    EXPECT_THAT(platform.boxes, ElementsAre(Box{"Эту игру сделал Лусварин на Квенлар 6.3", "О программе...",
                                                BoxStyle::Information}));
    EXPECT_EQ(state().lives, 0);
    EXPECT_FALSE(control(GameControl::igrok)->isVisible());
}

TEST_F(Commands, ADoubleClickOnTheShownExitShowsEveryMineThatLiesInACell)
{
    doubleClickExitPicture();
    EXPECT_FALSE(control(GameControl::m1)->isVisible()) << "a hidden exit takes no double click";

    key(Qt::Key_F2);
    // The first mine is 0 and lies in no cell; the other six run down the second column, 2 + 7 = 9
    // and so on to 37.
    state().mines = {0, 2, 9, 16, 23, 30, 37};
    // A copy, taken before the double click, to show that a look at the mines costs no life and
    // moves neither the smiley nor a mine.
    const GameState before = state();
    doubleClickExitPicture();
    EXPECT_FALSE(control(GameControl::m1)->isVisible()) << "a mine of 0 lies in no cell";
    for (GameControl mine :
         {GameControl::m2, GameControl::m3, GameControl::m4, GameControl::m5, GameControl::m6, GameControl::m7})
        EXPECT_TRUE(control(mine)->isVisible()) << static_cast<int>(mine);
    EXPECT_EQ(state().lives, before.lives);
    EXPECT_EQ(state().cell, before.cell);
    EXPECT_EQ(state().mines, before.mines);
    EXPECT_EQ(label(GameControl::rmin)->text(), qt::text(values().rmin.caption));
    EXPECT_TRUE(platform.boxes.empty());
}

// Ends the program the way `how` does, and tells whether the event loop really ended.
bool endsTheProgram(QWidget& window, std::function<void()> how)
{
    // Stays true unless the timer fires first. The timer then has to quit the loop itself, or a
    // program that does not end would hang the test run.
    bool ended = true;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        ended = false;
        QCoreApplication::quit();
    });
    giveUp.start(3000);
    // Queued so that it runs inside exec: a quit called before the loop has started would have no
    // effect, and the three seconds would run out.
    QTimer::singleShot(0, &window, how);
    QApplication::exec();
    return ended;
}

TEST_F(Commands, OnlyTheLeftButtonsDoubleClickOnAPictureReachesTheGame)
{
    std::vector<Event> delivered;
    // Keeps the screen's own handler, so the one put in its place can note each event and still
    // pass it on to the game.
    const auto game = screen.deliver;
    screen.deliver = [&](const Event& e) {
        delivered.push_back(e);
        game(e);
    };
    key(Qt::Key_F2);
    // Forgets what F2 delivered, so that only the mouse's events are counted.
    delivered.clear();
    QWindow* handle = window().windowHandle();
    const QPoint at = control(GameControl::exit1)->mapTo(&window(), QPoint(13, 13));
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(handle, button, {}, at);
        QTest::mouseRelease(handle, button, {}, at);
        QTest::mouseDClick(handle, button, {}, at);
        QTest::mouseRelease(handle, button, {}, at);
    }
    EXPECT_TRUE(delivered.empty());
    doubleClickExitPicture();
    // One event for the whole sequence: the presses and releases around the double click reach the
    // game as nothing.
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<event::DoubleClick>(delivered[0]));
    EXPECT_EQ(std::get<event::DoubleClick>(delivered[0]).control, GameControl::exit1);
}

TEST_F(Commands, EveryKeyReachesTheGameAsItsVirtualKeyCodeButTheMenusShortcuts)
{
    std::vector<int> codes;
    const auto game = screen.deliver;
    screen.deliver = [&](const Event& e) {
        if (const auto* k = std::get_if<event::Key>(&e))
            codes.push_back(k->code);
        // Menu events are held back, so Ctrl+Q does not end the program in the middle of the test
        // and F2 starts no game. Keys go on as usual.
        if (!std::holds_alternative<event::Menu>(e))
            game(e);
    };
    // Sent as the window system would; QTest has no text for some of these keys.
    for (Qt::Key k : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta, Qt::Key_Super_L, Qt::Key_Super_R}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&window(), &press);
    }
    key(Qt::Key_F1);
    key(Qt::Key_F2);
    key(Qt::Key_Q, Qt::ControlModifier);
    key(Qt::Key_Left);
    key(Qt::Key_Shift);
    // F1, F2 and the Q of Ctrl+Q are the menu's; the Ctrl before the Q goes down alone, as on a keyboard.
    EXPECT_THAT(codes, ElementsAre(vk::Control, vk::Menu, vk::RightMenu, vk::LeftWindows, vk::LeftWindows,
                                   vk::RightWindows, vk::Control, vk::Left, vk::Shift));
}

// Through the main window: an Alt+Shift as X sends it with grp:alt_shift_toggle, and as it sends it without.
TEST_F(Commands, ALayoutSwitchInTheMainWindowCostsNoLife)
{
    menu("new");
    state().mines = {0, 0, 0, 1, 0, 0, 0};  // on the start cell: a step in place costs a life
    // Builds the event by hand, because the X keysym goes into its native virtual key and QTest
    // has no way to set that. A switch of layout arrives with Qt key 0 and is known by the keysym
    // alone.
    const auto press = [&](int qtKey, quint32 keysym, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, 0, keysym, 0);
        QApplication::sendEvent(&window(), &event);
    };
    press(Qt::Key_Alt, 0xffe9, Qt::AltModifier);
    press(0, 0xfe08, Qt::AltModifier);
    press(Qt::Key_Control, 0xffe3, Qt::ControlModifier);
    press(0, 0xfe08, Qt::ControlModifier);
    // Without a layout option X sends a plain Shift, and only the Alt still held tells it from a
    // step. The same key with no Alt, at the end, does cost a life.
    press(Qt::Key_Shift, 0xffe1, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(label(GameControl::life)->text(), "5");
    press(Qt::Key_Shift, 0xffe1, Qt::ShiftModifier);
    EXPECT_EQ(state().lives, 4) << "Shift alone is a step in place, onto the mine";
}

TEST_F(Commands, F10OpensTheMenuWithoutAStepAndItsKeysChooseAnItem)
{
    QMenu* list = window().menuBar()->actions().front()->menu();
    key(Qt::Key_F10);
    // The list may open only after a turn of the event loop, so the test waits for it instead of
    // looking once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000)) << "«Меню» opens";
    EXPECT_EQ(window().menuBar()->activeAction(), window().menuBar()->actions().front());
    EXPECT_TRUE(platform.boxes.empty()) << "a step before any new game would end in a game over";
    EXPECT_EQ(state().cell, 0);
    // Down goes to the first item, «Новая игра», and Return chooses it. Both keys go to the open
    // list, so neither is a step.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(state().lives, 5) << "Меню → Новая игра";
    EXPECT_TRUE(control(GameControl::igrok)->isVisible());
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(Commands, CtrlQEndsTheProgramWithTheWinnerViewOpen)
{
    menu("pobed");
    ASSERT_TRUE(winnerView() && winnerView()->isVisible());
    // The winner view is active after its opening, and the shortcut belongs to the main window, so
    // that one is made active first. This happens inside the callback, with the program's event
    // loop already running.
    EXPECT_TRUE(endsTheProgram(window(), [&] {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        key(Qt::Key_Q, Qt::ControlModifier);
    }));
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(file("rec.txt"), "(missing)") << "nothing is stored";
}

TEST_F(Commands, TheCloseBoxEndsTheProgramWithTheWinnerViewOpen)
{
    menu("pobed");
    ASSERT_TRUE(winnerView() && winnerView()->isVisible());
    // Qt ends a program by itself when its last window closes. Here the winner view is still open,
    // so closing the main window has to end it explicitly.
    EXPECT_TRUE(endsTheProgram(window(), [&] { window().close(); }));
}

// The game reads its pictures itself, one kind of BMP: each must come out as Qt's own reader sees the file, the
// rows padded (26 and 18 pixels wide) or not (232). A resource that is not there is no picture, not a crash.
TEST(QtPictures, EachShowsTheFilePixelForPixelAsQtReadsIt)
{
    const std::pair<Asset, const char*> files[] = {{Asset::Field, ":/assets/field.bmp"},
                                                   {Asset::Player, ":/assets/player.bmp"},
                                                   {Asset::Mine, ":/assets/mine.bmp"},
                                                   {Asset::Exit, ":/assets/exit.bmp"}};
    for (const auto& [asset, file] : files) {
        const QImage read(QString::fromLatin1(file));
        // A file Qt cannot read gives a null image, and two null images would be equal; this keeps
        // such a pair from passing.
        ASSERT_FALSE(read.isNull()) << file;
        // Both are brought to one format first, since images of different formats compare as
        // unequal even where every pixel looks the same.
        EXPECT_EQ(qt::picture(asset).convertToFormat(QImage::Format_RGB32),
                  read.convertToFormat(QImage::Format_RGB32))
            << file;
    }
    EXPECT_TRUE(qt::picture(Asset::None).isNull());
}

TEST(Keys, QtKeysBecomeWindowsVirtualKeyCodes)
{
    // Several Qt keys may share a code: Return and Enter both give 13, Meta and the left Super
    // both 91. A key with no counterpart here, such as Key_unknown or Key_Adiaeresis, gives 0.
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

// X's layout switches (setxkbmap -option grp:alt_shift_toggle and the other grp: and lv3: options) send keysyms
// that Qt gives as no key, or as Mode_switch; the key that completes one is the keyboard's, not the game's.
TEST(Keys, AKeyPressBecomesTheGamesKeyWithTheShiftKeysHeldAndXsLayoutKeysTheKeyboardsOwn)
{
    struct Case {
        const char* what;
        int qtKey;
        quint32 keysym;
        Qt::KeyboardModifiers modifiers;
        int code;
        event::Held held;
    };
    constexpr event::Held none{}, alt{.alt = true}, control{.control = true};
    // The keysym decides where Qt has no key: 0xfe08 is a layout switch, while 0x1008ff00 is just
    // a key without a code. A key Qt does know wins, so AltGr with 0xfe03 stays the right Alt.
    // Held covers Ctrl, Alt and Windows; a held Shift is not reported, hence none in the second
    // row.
    const Case cases[] = {
        {"Shift after Alt, grp:alt_shift_toggle", 0, 0xfe08, Qt::AltModifier, vk::ModeChange, alt},
        {"Alt after Shift there", 0, 0xfe08, Qt::ShiftModifier, vk::ModeChange, none},
        {"Shift after Ctrl, grp:ctrl_shift_toggle", 0, 0xfe08, Qt::ControlModifier, vk::ModeChange, control},
        {"ISO_Lock", 0, 0xfe01, {}, vk::ModeChange, none},
        {"ISO_Level3_Lock", 0, 0xfe05, {}, vk::ModeChange, none},
        {"ISO_Group_Lock", 0, 0xfe07, {}, vk::ModeChange, none},
        {"ISO_Prev_Group", 0, 0xfe0a, {}, vk::ModeChange, none},
        {"ISO_First_Group", 0, 0xfe0c, {}, vk::ModeChange, none},
        {"ISO_Last_Group_Lock", 0, 0xfe0f, {}, vk::ModeChange, none},
        {"ISO_Level5_Shift", 0, 0xfe11, {}, vk::ModeChange, none},
        {"ISO_Level5_Lock", 0, 0xfe13, {}, vk::ModeChange, none},
        {"Mode_switch, ISO_Group_Shift, grp:switch", Qt::Key_Mode_switch, 0xff7e, {}, vk::ModeChange, none},
        {"AltGr, ISO_Level3_Shift", Qt::Key_AltGr, 0xfe03, Qt::GroupSwitchModifier, vk::RightMenu, none},
        {"ISO_Left_Tab, the next keysym", Qt::Key_Backtab, 0xfe20, Qt::ShiftModifier, vk::Tab, none},
        {"a dead key", Qt::Key_Dead_Grave, 0xfe50, {}, 0, none},
        {"a key with no code", 0, 0x1008ff00, {}, 0, none},
        {"Shift with Alt held, no layout switch set", Qt::Key_Shift, 0xffe1, Qt::AltModifier | Qt::ShiftModifier,
         vk::Shift, alt},
        {"Space with Super held", Qt::Key_Space, 0x20, Qt::MetaModifier, vk::Space, {.windows = true}},
        {"left arrow with Ctrl and Alt held", Qt::Key_Left, 0xff51, Qt::ControlModifier | Qt::AltModifier, vk::Left,
         {.control = true, .alt = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two zeros are the scan code and the native modifiers; the keysym between them is the
        // native virtual key.
        const QKeyEvent press(QEvent::KeyPress, c.qtKey, c.modifiers, 0, c.keysym, 0);
        const event::Key key = qt::gameKey(press);
        EXPECT_EQ(key.code, c.code);
        EXPECT_TRUE(key.held == c.held);
    }
}

}  // namespace
}  // namespace trempal
