// The monkey player on the real Qt windows: a seeded stream of a player's events through Qt's own event delivery,
// with every widget checked against its value after each event, and the real boxes' modality put to the test.
//
// TREMPAL_MONKEY_SEED picks the stream and TREMPAL_MONKEY_EVENTS its length; a failure names both, and the event
// it happened at, so that it can be played again. The clock reads from the stream. Ticks come from the stream too,
// through the real timer's signal; between them the real timer is muted, and only the stream's short stretches of
// real time let it tick on its own.
#include "store/record_files.h"
#include "store/record_store.h"
#include "rules/field.h"
#include "session/session.h"
#include "support/monkey.h"
#include "window/qt/platform.h"
#include "window/qt/screen.h"

#include <QAction>
#include <QLabel>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace trempal {
namespace {

using testing::describe;
using testing::fromEnvironment;
using testing::readBack;
using testing::Move;

// The offscreen platform warns at every window it cannot raise or size-hint; in a long run that drowns the report.
QtMessageHandler otherMessages = nullptr;
void dropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        otherMessages(type, context, message);
}

struct Box {
    std::string text, title;
};

// The Qt build's own boxes and files, and a clock the stream sets.
class SeededClock final : public Platform {
public:
    double clock = 0;
    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override
    {
        real_.messageBox(text, title, style);
    }
    double timeOfDay() override { return clock; }
    RecordStore& recordStore() { return table_; }

private:
    qt::QtPlatform real_;
    RecordStore table_ = playersTable();
};

class Monkey final : public testing::MonkeyRun {
public:
    Monkey(unsigned long seed, QString records) : MonkeyRun(seed), records_(std::move(records))
    {
        activate(&window_);
        screen_.timer().blockSignals(true);
        for (QAction* action : window_.findChildren<QAction*>())
            if (action->objectName() == "new")
                QObject::connect(action, &QAction::triggered, [this] { ++newGames_; });
        answerer_.onShow = [this](QMessageBox* box) { boxShown(box); };
        qApp->installEventFilter(&answerer_);
    }

    ~Monkey() override
    {
        qApp->removeEventFilter(&answerer_);
        // Record windows closed by their close box wait for the event loop to be deleted.
        QTest::qWait(1);
    }

    // Makes `window` the one the keyboard goes to, as a click on it would, through the window system.
    void activate(QWidget* window)
    {
        window->activateWindow();
        expect(QTest::qWaitForWindowActive(window), window->windowTitle().toStdString() + " never became active");
    }

    // Plays `count` events and stops at the first broken invariant.
    void play(long count)
    {
        for (index_ = 0; index_ < count && failure_.empty(); ++index_) {
            platform_.clock = std::uniform_real_distribution<double>(0, 86400)(random_);
            boxes_.clear();
            newGames_ = 0;
            ticked_ = false;
            steps_ = 0;
            played(playOne() + closeMenus());
            check();
        }
        const GameState& s = state();
        std::printf("monkey: %ld events: %ld records stored, %ld winner views, %ld resets, %ld events sent while "
                    "a box was open, %ld stretches of real time, %ld menus opened by keys, highest level %d; now cell "
                    "%d, level %d\n",
                    index_, recordsStored_, winnerViews_, resets_, blockedEvents_, realTime_, menusClosed_,
                    highestLevel_, s.cell, s.level);
    }

private:
    // Answers every message box as soon as its own event loop runs, first letting the monkey look at it.
    struct Answerer : QObject {
        std::function<void(QMessageBox*)> onShow;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                if (auto* box = qobject_cast<QMessageBox*>(watched))
                    QTimer::singleShot(0, box, [this, box] {
                        onShow(box);
                        box->button(QMessageBox::Ok)->click();
                    });
            return false;
        }
    };

    Session& program() { return session_; }
    GameState& state() { return session_.game().state; }
    GameWindow& values() { return session_.game().window; }
    qt::Form* recordEntry() { return screen_.form(WindowId::RecordEntry); }
    qt::Form* winnerViewForm() { return screen_.form(WindowId::WinnerView); }
    qt::Form& gameForm() { return *screen_.form(WindowId::Game); }
    QWidget* exitPicture() { return gameForm().widget(GameControl::exit1); }

    std::string now() override { return describe(program()); }

    std::string playOne()
    {
        switch (next(program())) {
        case Move::Key: return mainWindowKey();
        case Move::Tick: return ticked_ = true, tick();
        case Move::RealTime: return ticked_ = true, realTime();
        case Move::DoubleClickExit: return doubleClickExit();
        case Move::DoubleClickAnywhere: return doubleClickAnywhere();
        case Move::NewGame: return menu("new");
        case Move::WinnerView: return winnerView();
        case Move::ResetTable: return resetTable();
        case Move::About: return menu("prog");
        case Move::EnterName: return enterName();
        case Move::StoreRecord: return clickOk(recordEntry(), "tabl");
        case Move::CloseRecordEntry: return closeBox(recordEntry(), "tabl");
        case Move::HideWinner: return clickOk(winnerViewForm(), "tabl2");
        case Move::CloseWinnerView: return closeBox(winnerViewForm(), "tabl2");
        }
        return mainWindowKey();
    }

    // A player's key: mostly arrows, a good share of them towards the exit around the mines, and every other kind
    // of key now and then, with or without modifiers, but never Ctrl+Q, which ends the program.
    std::pair<Qt::Key, Qt::KeyboardModifiers> randomKey()
    {
        static constexpr Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
        static constexpr Qt::Key others[] = {
            Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Shift,    Qt::Key_Control,  Qt::Key_Alt,    Qt::Key_Escape,
            Qt::Key_Space,  Qt::Key_Tab,    Qt::Key_Backspace, Qt::Key_Home,    Qt::Key_End,    Qt::Key_PageUp,
            Qt::Key_PageDown, Qt::Key_Insert, Qt::Key_Delete,  Qt::Key_Meta,    Qt::Key_Menu,   Qt::Key_F3,
            Qt::Key_F4,     Qt::Key_F5,     Qt::Key_F10,      Qt::Key_F12,      Qt::Key_CapsLock};
        Qt::Key key;
        const int r = roll(100);
        if (r < 36)
            key = arrows[testing::guidedArrow(state(), values()).value_or(roll(4))];
        else if (r < 70)
            key = arrows[roll(4)];
        else if (r < 71)
            key = Qt::Key_F2;
        else if (r < 73)
            key = Qt::Key_F1;
        else if (r < 84)
            key = static_cast<Qt::Key>(Qt::Key_A + roll(26));
        else if (r < 87)
            key = static_cast<Qt::Key>(Qt::Key_0 + roll(10));
        else
            key = others[roll(static_cast<int>(std::size(others)))];
        Qt::KeyboardModifiers modifiers;
        if (chance(10)) {
            static constexpr Qt::KeyboardModifier all[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
            modifiers = all[roll(3)];
        }
        if (key == Qt::Key_Q)
            modifiers &= ~Qt::ControlModifier;
        return {key, modifiers};
    }

    static std::string keyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        return QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString();
    }

    std::string mainWindowKey()
    {
        const auto [key, modifiers] = randomKey();
        // A player clicks the main window before typing to it again.
        activate(&window_);
        const bool shortcut = !modifiers && (key == Qt::Key_F1 || key == Qt::Key_F2);
        everStepped_ = everStepped_ || !shortcut;
        // A modifier is a key of its own: Shift+Left is two steps.
        steps_ = shortcut ? 0 : modifiers ? 2 : 1;
        const std::string before = describe(program());
        QTest::keyClick(window_.windowHandle(), key, modifiers);
        if (key == Qt::Key_F1 && !modifiers) {
            expect(describe(program()) == before, "F1 changed the game: " + before);
            expect(boxes_.empty(), "F1 opened a box");
        }
        if (key == Qt::Key_F2 && !modifiers)
            expect(newGames_ == 1, "F2 started " + std::to_string(newGames_) + " new games");
        return "key " + keyName(key, modifiers);
    }

    std::string tick()
    {
        screen_.timer().blockSignals(false);
        const bool ran = QMetaObject::invokeMethod(&screen_.timer(), "timeout");
        screen_.timer().blockSignals(true);
        expect(ran, "the timer's timeout could not be raised");
        return "tick";
    }

    // Alt and then an arrow open the menu from the keyboard, where Return could choose the exit: the monkey
    // closes a menu that a key opened, as a player who did not mean to open it would, and chooses menu items
    // through their actions instead.
    std::string closeMenus()
    {
        if (!QApplication::activePopupWidget())
            return "";
        ++menusClosed_;
        const std::string before = describe(program());
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        expect(!QApplication::activePopupWidget(), "a menu opened from the keyboard does not close with Escape");
        // Escape leaves the menu bar's own keyboard mode too, which closing its menu has gone back to.
        QTest::keyClick(window_.menuBar(), Qt::Key_Escape);
        expect(describe(program()) == before, "closing a menu changed the game");
        return ", a menu opened: Escape";
    }

    // A stretch of real time in the event loop, in which the real timer ticks; an arrival on the exit that is
    // waiting for its tick gets it before the stretch ends.
    std::string realTime()
    {
        ++realTime_;
        const int ms = 1 + roll(12);
        screen_.timer().blockSignals(false);
        QTest::qWait(ms);
        for (int i = 0; i < 400 && state().cell == kExitCell; ++i)
            QTest::qWait(5);
        screen_.timer().blockSignals(true);
        expect(state().cell != kExitCell, "the running timer left an arrival on the exit waiting for 2 s");
        return "real time " + std::to_string(ms) + " ms";
    }

    // A real double click as the window system delivers it: press, release, double click, release.
    void doubleClick(QWindow* handle, QPoint at)
    {
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    }

    std::string doubleClickExit()
    {
        // The smiley lies above the exit, so while it stands on the exit it takes the double click itself.
        const Picture& igrok = values().igrok;
        const bool covered = igrok.visible && cellAt(igrok.left, igrok.top) == kExitCell;
        const bool shown = values().exit1.visible && !covered;
        GameWindow expected = values();
        for (std::size_t i = 0; i < expected.minePictures.size(); ++i)
            if (shown && state().mines[i] != 0)
                expected.minePictures[i].visible = true;
        const std::string before = describe(program(), false);
        activate(&window_);
        doubleClick(window_.windowHandle(), exitPicture()->mapTo(&window_, QPoint(13, 13)));
        // Showing the mines changes nothing else, and a hidden exit takes no double click at all.
        expect(boxes_.empty(), "a double click on the exit opened a box");
        for (std::size_t i = 0; i < expected.minePictures.size(); ++i)
            expect(values().minePictures[i].visible == expected.minePictures[i].visible,
                   "mine picture " + std::to_string(i + 1) + " after a double click on the " +
                       (shown ? "shown" : covered ? "covered" : "hidden") + " exit");
        expect(describe(program(), false) == before,
               "a double click on the exit changed more than the mine pictures: " + before);
        return std::string("double click on the ") + (shown ? "shown" : covered ? "covered" : "hidden") + " exit";
    }

    std::string doubleClickAnywhere()
    {
        const QPoint at(roll(gameForm().width()), roll(gameForm().height()));
        const std::string before = describe(program());
        const auto exitArea = exitPicture()->geometry();
        activate(&window_);
        doubleClick(window_.windowHandle(), gameForm().mapTo(&window_, at));
        if (!exitArea.contains(at))
            expect(describe(program()) == before, "a double click off the exit changed the game: " + before);
        return "double click at (" + std::to_string(at.x()) + "," + std::to_string(at.y()) + ")";
    }

    std::string menu(const char* name)
    {
        for (QAction* action : window_.findChildren<QAction*>())
            if (action->objectName() == name) {
                const std::string before = describe(program());
                action->trigger();
                if (std::string_view(name) == "prog") {
                    // Only a level completion that was due when it opened can come inside its box.
                    expect(!boxes_.empty() && boxes_[0].title == "О программе..." &&
                               boxes_[0].text == "Эту игру сделал Лусварин на Квенлар 6.3",
                           "About did not show its box");
                    expect(boxes_.size() > 1 || describe(program()) == before, "About changed the game: " + before);
                }
                return std::string("menu ") + name;
            }
        fail(std::string("no menu item ") + name);
        return "";
    }

    std::string winnerView()
    {
        ++winnerViews_;
        menu("pobed");
        // The view reads both files afresh: a fresh table until something is stored.
        auto* view = winnerViewForm();
        expect(view && view->isVisible(), "the winner view is not shown");
        if (view) {
            const QString name = static_cast<QLabel*>(view->widget(WinnerViewControl::Label1))->text();
            const QString level = static_cast<QLabel*>(view->widget(WinnerViewControl::Label2))->text();
            expect(name.toStdString() == readBack(storedName_), "the winner view shows the name '" +
                                                                     name.toStdString() + "'");
            expect(level.toStdString() == std::to_string(storedLevel_),
                   "the winner view shows the level '" + level.toStdString() + "'");
        }
        return "winner view";
    }

    std::string resetTable()
    {
        ++resets_;
        menu("newt");
        stored_ = true;
        storedLevel_ = 1;
        storedName_ = " ";
        return "table reset";
    }

    // A name a player might type, held to what the winner view's name label has room for.
    QString randomName()
    {
        static const QString letters = QStringLiteral(
            "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯabcxyzABCXYZ0123456789 ,\"'<>&-_.!?");
        QString name;
        for (int n = roll(15); n > 0; --n)
            name += letters[roll(static_cast<int>(letters.size()))];
        const QFontMetrics metrics(qt::font(kRecordWindowFont));
        while (metrics.horizontalAdvance(name) > pixels(kWinnerViewControls[0].width, gameForm().model().dotsPerInch()))
            name.chop(1);
        return name;
    }

    // Clicks into the name box, selects what is there, types a new name over it, and mostly presses OK too.
    std::string enterName()
    {
        auto* entry = recordEntry();
        QWindow* handle = entry->windowHandle();
        QWidget* box = entry->widget(RecordEntryControl::Text1);
        activate(entry);
        QTest::mouseClick(handle, Qt::LeftButton, {}, box->mapTo(entry, box->rect().center()));
        QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
        const QString name = randomName();
        for (QChar c : name)
            QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (name.isEmpty())
            QTest::keyClick(handle, Qt::Key_Delete);
        typedName_ = name.toStdString();
        std::string what = "name '" + typedName_ + "'";
        if (chance(80))
            what += ", " + clickOk(entry, "tabl");
        return what;
    }

    std::string clickOk(qt::Form* form, const char* which)
    {
        const bool entry = std::string_view(which) == "tabl";
        const std::string level =
            entry ? static_cast<QLabel*>(form->widget(RecordEntryControl::Label2))->text().toStdString() : "";
        QWidget* ok = form->widget(entry ? static_cast<int>(RecordEntryControl::Command1)
                                         : static_cast<int>(WinnerViewControl::Command1));
        activate(form);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, ok->mapTo(form, ok->rect().center()));
        expect(!form->isVisible(), std::string("OK did not hide ") + which);
        if (entry) {
            // What the window told the player is what the table now holds.
            ++recordsStored_;
            stored_ = true;
            storedLevel_ = std::atoi(level.c_str());
            storedName_ = typedName_;
        }
        return std::string("OK of ") + which;
    }

    std::string closeBox(qt::Form* form, const char* which)
    {
        form->windowHandle()->close();
        if (std::string_view(which) == "tabl")
            typedName_.clear();
        return std::string("close box of ") + which;
    }

    // What every box must show, and what the main window must not take while one is open.
    void boxShown(QMessageBox* box)
    {
        const Box b{box->text().toStdString(), box->windowTitle().toStdString()};
        const bool completion = b.title == "Выход";
        // The timer ticks on inside any box, so an arrival whose tick was still due completes inside another
        // box; but no box opens over a completion, and nothing else opens over a box.
        if (!open_.empty() && (!completion || std::any_of(open_.begin(), open_.end(), [](const Box& o) {
                                   return o.title == "Выход";
                               })))
            fail("the box '" + b.text + "' opened over the box '" + open_.back().text + "'");
        boxes_.push_back(b);
        open_.push_back(b);
        if (completion) {
            expect(b.text == "Уровень пройден!", "the exit box says '" + b.text + "'");
            expect(state().cell == kExitCell, "a level completes with cell " + std::to_string(state().cell));
            const int dpi = gameForm().model().dotsPerInch();
            const QPoint exitPlace(pixels(playerPlace(kExitCell).left, dpi), pixels(playerPlace(kExitCell).top, dpi));
            expect(gameForm().widget(GameControl::igrok)->pos() == exitPlace,
                   "the smiley is not on the exit in its box");
            expect(static_cast<QLabel*>(gameForm().widget(GameControl::Label2))->text() ==
                       QString::number(state().level),
                   "the level label in the exit box is not the level just completed");
        } else if (b.title == "Конец игры") {
            expect(b.text == "GAME OVER", "the game-over box says '" + b.text + "'");
            expect(state().lives <= 0, "a game over with " + std::to_string(state().lives) + " lives");
        } else if (b.title != "О программе...") {
            fail("an unexpected box '" + b.title + "': " + b.text);
        }
        // No key, no shortcut and no double click reaches the main window now, and a tick that comes starts no
        // second completion.
        const std::string before = describe(program());
        const bool due = !completion && state().cell == kExitCell;
        const int r = roll(100);
        if (r < 30) {
            ++blockedEvents_;
            const auto [key, modifiers] = randomKey();
            QTest::keyClick(window_.windowHandle(), key, modifiers);
        } else if (r < 50) {
            ++blockedEvents_;
            tick();
        } else if (r < 55) {
            ++blockedEvents_;
            doubleClick(window_.windowHandle(), exitPicture()->mapTo(&window_, QPoint(13, 13)));
        }
        if (due && r >= 30 && r < 50)
            expect(state().cell == kStartCell, "a tick inside the box '" + b.text + "' left the arrival waiting");
        else
            expect(describe(program()) == before, "an event while the box '" + b.text + "' was open changed the game");
        open_.pop_back();
    }

    // After every event every widget shows its value; the rules' own invariants are the headless monkey's.
    void check()
    {
        checkForm(gameForm(), controls(values()));
        checkRecordWindow(program().records().tabl, recordEntry());
        checkRecordWindow(program().records().tabl2, winnerViewForm());
        checkTimer();
        highestLevel_ = std::max<int>(highestLevel_, state().level);
    }

    // Every widget shows its control's values, and every shown caption fits its label in the font it has.
    template <std::size_t N>
    void checkForm(qt::Form& form, const std::array<ControlValue, N>& values)
    {
        for (std::size_t i = 0; i < N; ++i) {
            QWidget* widget = form.widget(i);
            const std::string name = widget->objectName().toStdString();
            if (const auto* control = std::get_if<const Label*>(&values[i])) {
                auto* label = static_cast<QLabel*>(widget);
                expect(label->text() == qt::text((*control)->caption), name + " does not show its caption");
                expect(label->isVisibleTo(&form) == (*control)->visible, name + " is not shown as its value says");
                const QFontMetrics metrics(label->font());
                if (label->isVisible())
                    expect(metrics.horizontalAdvance(label->text()) <= label->width() &&
                               metrics.height() <= label->height(),
                           name + " clips its caption '" + (*control)->caption + "'");
            } else if (const auto* picture = std::get_if<const Picture*>(&values[i])) {
                expect(widget->isVisibleTo(&form) == (*picture)->visible, name + " is not shown as its value says");
                const int dpi = form.model().dotsPerInch();
                expect(widget->pos() == QPoint(pixels((*picture)->left, dpi), pixels((*picture)->top, dpi)),
                       name + " is not at its place");
            } else if (const auto* box = std::get_if<const TextBox*>(&values[i])) {
                expect(static_cast<QLineEdit*>(widget)->text().toStdString() == (*box)->text,
                       name + " does not hold its text");
                expect((*box)->text == typedName_, name + " holds '" + (*box)->text + "', not the name typed");
            }
        }
    }

    template <class W>
    void checkRecordWindow(SecondaryWindow<W>& holder, qt::Form* form)
    {
        expect(holder.window.has_value() == (form != nullptr), "a record window and its widget disagree");
        if (!form || !holder.window)
            return;
        expect(form->isVisible() == holder.visible, "a record window is not shown as its value says");
        checkForm(*form, controls(*holder.window));
    }

    void checkTimer()
    {
        expect(screen_.timer().isActive() == values().Timer1.enabled, "the timer does not run as Timer1 says");
        expect(state().cell != kExitCell || values().Timer1.enabled, "an arrival on the exit with no timer");
    }

    QString records_;
    Answerer answerer_;
    SeededClock platform_;
    qt::QtScreen screen_;
    Session session_{platform_, platform_.recordStore(), screen_};
    QMainWindow& window_ = start();

    QMainWindow& start()
    {
        screen_.deliver = [this](const Event& e) { session_.handle(e); };
        session_.start();
        return *screen_.mainWindow();
    }

    std::vector<Box> boxes_;  // every box the event showed
    std::vector<Box> open_;   // the boxes open now, the innermost last
    int newGames_ = 0;
    bool ticked_ = false;  // the event was a tick of the timer or a stretch of real time
    int steps_ = 0;        // how many steps the event's keys ran
    bool everStepped_ = false;

    // The monkey's own account of the winners' table and of the name box.
    bool stored_ = false;
    int storedLevel_ = kFreshLevel;
    std::string storedName_;
    std::string typedName_;

    long recordsStored_ = 0;
    long winnerViews_ = 0, resets_ = 0, blockedEvents_ = 0, realTime_ = 0, menusClosed_ = 0;
    int highestLevel_ = 0;
};

TEST(Monkey, PlaysTheRealWindowsAndKeepsEveryInvariant)
{
    QTemporaryDir records;
    ASSERT_TRUE(records.isValid());
    qputenv("XDG_DATA_HOME", records.path().toUtf8());
    const auto seed = static_cast<unsigned long>(fromEnvironment("TREMPAL_MONKEY_SEED", 1));
    const long events = fromEnvironment("TREMPAL_MONKEY_EVENTS", 5000);
    otherMessages = qInstallMessageHandler(dropPlatformLimits);
    Monkey monkey(seed, records.path());
    monkey.play(events);
    qInstallMessageHandler(otherMessages);
    EXPECT_TRUE(monkey.failure().empty()) << monkey.failure();
}

}  // namespace
}  // namespace trempal
