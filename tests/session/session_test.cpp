// The session headless: what it tells the screen after each event, and that the screen always shows the values.
#include "rules/field.h"
#include "session/session.h"
#include "support/fake_platform.h"
#include "support/recording_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trempal {
namespace {

using testing::FakePlatform;
using testing::RecordingScreen;

// Drives a started Session with events through handle() and compares what a recording screen was
// told with the game's own values, while a fake platform takes the boxes and the record files. A
// test shapes a position by writing straight into the game's state or window, sends events, and
// reads the outcome from the screen, the boxes or the name file. The two fakes must stay declared
// before the session, which is built on references to them and so has to be destroyed first.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() { session.start(); }

    void expectScreenShowsValues() { EXPECT_EQ(testing::mismatch(screen, session), ""); }

    void key(int code) { session.handle(event::Key{code}); }
    void menu(Command c) { session.handle(event::Menu{c}); }
    // A write through this reference does not itself tell the screen anything; the values reach it
    // when the session next handles an event.
    GameState& state() { return session.game().state; }

    FakePlatform platform;
    RecordingScreen screen;
    Session session{platform, platform.recordStore(), screen};
};

TEST_F(SessionTest, StartsWithTheMainWindowAloneShowingOnlyItsField)
{
    EXPECT_EQ(screen.makes, 1);
    expectScreenShowsValues();
    EXPECT_TRUE(screen.shown<Picture>(WindowId::Game, GameControl::Image1).visible);
    EXPECT_FALSE(screen.shown<Picture>(WindowId::Game, GameControl::igrok).visible);
    EXPECT_FALSE(screen.timer);
}

TEST_F(SessionTest, EveryBoxSeesTheScreenAsTheRulesLeftIt)
{
    menu(Command::NewGame);
    // A new game starts on cell 1, so the step right lands on cell 2, where m1 lies, and takes the
    // one life left.
    state().mines = {2, 0, 0, 0, 0, 0, 0};
    state().lives = 1;
    // Runs inside key(), while the box is still open, so it catches a box raised before the screen
    // was brought up to date.
    platform.whileOpen = [&](const testing::Box& box) {
        EXPECT_EQ(box.title, "Конец игры");
        expectScreenShowsValues();
        EXPECT_TRUE(screen.shown<Picture>(WindowId::Game, GameControl::m1).visible) << "the mine that ended it";
        EXPECT_EQ(screen.shown<Label>(WindowId::Game, GameControl::life).caption, "0");
    };
    key(vk::Right);
    // Without this count the checks in the callback could pass by never having run.
    ASSERT_EQ(platform.boxes.size(), 1u);
    // The game over goes on changing values after its box closes, so the screen is compared a
    // second time.
    expectScreenShowsValues();
}

TEST_F(SessionTest, TheTimerRunsFromAnArrivalOnTheExitToTheFirstTickOffIt)
{
    menu(Command::NewGame);
    // A new level's mines come from the clock; clearing them keeps this step from hitting one by
    // chance.
    state().mines = {};
    // A step starts from where the smiley's picture stands. Cell 48 is row 7, column 6, so one
    // step right reaches the exit in cell 49.
    session.game().window.igrok = {playerPlace(48).left, playerPlace(48).top, true};
    key(vk::Right);
    EXPECT_TRUE(screen.timer);
    // This tick finds the player on the exit: it opens the box, raises the level from 1 to 2 and
    // puts the player back on the start.
    session.handle(event::Tick{});
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].title, "Выход");
    EXPECT_EQ(state().level, 2);
    EXPECT_TRUE(screen.timer) << "stopped by the first tick that finds the player off the exit";
    session.handle(event::Tick{});
    EXPECT_FALSE(screen.timer);
    expectScreenShowsValues();
}

TEST_F(SessionTest, ARecordWindowIsMadeTypedIntoStoredAndDroppedByItsCloseBox)
{
    // Set without a new game, which would put the level back to 1 and give five lives.
    state().level = 4;
    key(vk::Left);  // no life left: the game over finds that level 4 beats the fresh table
    ASSERT_TRUE(screen[WindowId::RecordEntry].made);
    EXPECT_TRUE(screen[WindowId::RecordEntry].visible);
    EXPECT_EQ(screen.shown<Label>(WindowId::RecordEntry, RecordEntryControl::Label2).caption, "4");

    session.handle(event::Typed{"Аня"});
    // OK stores the typed name and hides the window, while Closed below unmakes it; the two flags
    // are checked apart for that reason.
    session.handle(event::Click{WindowId::RecordEntry});
    EXPECT_EQ(platform.file("reco.txt"), "Аня\r\n");
    EXPECT_FALSE(screen[WindowId::RecordEntry].visible);
    EXPECT_TRUE(screen[WindowId::RecordEntry].made) << "OK hides the window; it goes on existing";

    session.handle(event::Closed{WindowId::RecordEntry});
    EXPECT_FALSE(screen[WindowId::RecordEntry].made);
    expectScreenShowsValues();
}

TEST_F(SessionTest, TheWinnerViewIsPutInFrontEachTimeItIsAskedFor)
{
    menu(Command::WinnerView);
    EXPECT_TRUE(screen[WindowId::WinnerView].visible);
    EXPECT_EQ(screen[WindowId::WinnerView].raised, 1);
    // The name changes on disk while the window is already shown, so the second request has to
    // read the file again.
    platform.put("reco.txt", "Ёжик\r\n");
    menu(Command::WinnerView);
    EXPECT_EQ(screen[WindowId::WinnerView].raised, 2);
    EXPECT_EQ(screen.shown<Label>(WindowId::WinnerView, WinnerViewControl::Label1).caption, "Ёжик");
    session.handle(event::Click{WindowId::WinnerView});
    EXPECT_FALSE(screen[WindowId::WinnerView].visible);
    expectScreenShowsValues();
}

TEST_F(SessionTest, ADoubleClickOnTheShownExitShowsTheMinesThatLieInACell)
{
    session.handle(event::DoubleClick{GameControl::exit1});
    EXPECT_FALSE(screen.shown<Picture>(WindowId::Game, GameControl::m2).visible) << "the exit is hidden";
    menu(Command::NewGame);
    // The entry at index n belongs to picture m(n+1): the 5 at index 1 is m2 and the 9 at index 6
    // is m7.
    state().mines = {0, 5, 0, 0, 0, 0, 9};
    session.handle(event::DoubleClick{GameControl::igrok});
    EXPECT_FALSE(screen.shown<Picture>(WindowId::Game, GameControl::m2).visible) << "not the exit";
    session.handle(event::DoubleClick{GameControl::exit1});
    EXPECT_FALSE(screen.shown<Picture>(WindowId::Game, GameControl::m1).visible) << "a mine of 0 lies in no cell";
    EXPECT_TRUE(screen.shown<Picture>(WindowId::Game, GameControl::m2).visible);
    EXPECT_TRUE(screen.shown<Picture>(WindowId::Game, GameControl::m7).visible);
}

TEST_F(SessionTest, TheExitAndTheMainCloseBoxEndTheProgramAndNothingRunsAfter)
{
    for (const Event& end : {Event{event::Menu{Command::Exit}}, Event{event::Closed{WindowId::Game}}}) {
        // These locals hide the fixture's members, giving each way of ending a session that has
        // not ended yet.
        FakePlatform platform;
        RecordingScreen screen;
        Session session(platform, platform.recordStore(), screen);
        session.start();
        session.handle(end);
        EXPECT_TRUE(screen.ended);
        session.handle(event::Key{vk::Right});
        EXPECT_TRUE(platform.boxes.empty()) << "a key after the exit would have ended a game that never started";
    }
}

// One key press and whether it must count as a step; rows that leave out held mean no modifier is
// down.
struct KeyCase {
    int virtualKey;
    const char* key;
    bool steps;
    event::Held held = {};
};

constexpr event::Held kAlt{.alt = true}, kControl{.control = true}, kWindows{.windows = true};

TEST(Keys, ModifiersAloneTheMenuKeyAndLayoutSwitchesRaiseNoStepAndEveryOtherKeyDoes)
{
    // Shift and Space appear several times because the combination decides: 16 steps alone or with
    // Windows held, but not with Alt or Ctrl.
    const KeyCase cases[] = {
        {121, "F10, the menu's key", false}, {120, "F9", true},     {122, "F11", true},
        {17, "Ctrl", false},          {162, "left Ctrl", false},    {163, "right Ctrl", false},
        {18, "Alt", false},           {164, "left Alt", false},     {165, "right Alt, AltGr", false},
        {91, "left Windows", false},  {92, "right Windows", false}, {16, "Shift", true},
        {160, "left Shift", true},    {161, "right Shift", true},   {20, "Caps Lock", true},
        {93, "context menu", true},   {65, "A", true},              {81, "Q", true},
        {37, "left arrow", true},     {13, "Enter", true},          {0, "a key with no code", true},
        // Windows switches the keyboard layout on Alt+Shift, Ctrl+Shift and Windows+Space; X on its own keys.
        {16, "Shift with Alt held", false, kAlt},
        {16, "Shift with Ctrl held", false, kControl},
        {16, "Shift with AltGr held", false, {.control = true, .alt = true}},
        {32, "Space with a Windows key held", false, kWindows},
        {31, "X's group and level keys", false},
        {229, "a key an input method took", false},
        {32, "Space", true},
        {16, "Shift with a Windows key held", true, kWindows},
        {32, "Space with Alt held", true, kAlt},
        {37, "left arrow with Alt held", true, kAlt},
        {38, "up arrow with Ctrl held", true, kControl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        FakePlatform platform;
        RecordingScreen screen;
        Session session(platform, platform.recordStore(), screen);
        session.start();
        // Before the first new game a step has no lives left: it ends in the game over box.
        session.handle(event::Key{c.virtualKey, c.held});
        EXPECT_EQ(platform.boxes.size(), c.steps ? 1u : 0u);
        // A second sign beside the box: the cell is 0 until a first step and 1 after it.
        EXPECT_EQ(session.game().state.cell, c.steps ? 1 : 0);
    }
}

TEST_F(SessionTest, AModifierOrF10AloneInAGameMovesNothingAndCostsNothing)
{
    menu(Command::NewGame);
    state().mines = {0, 0, 0, 1, 0, 0, 0};  // on the start cell: a step in place costs a life
    // A copy, so that a word rewritten by a stray step would differ from it.
    const std::string word = session.game().window.rmin.caption;
    for (int modifier : {17, 18, 91, 165, 121})
        key(modifier);
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(screen.shown<Label>(WindowId::Game, GameControl::life).caption, "5");
    EXPECT_EQ(screen.shown<Label>(WindowId::Game, GameControl::rmin).caption, word);
    EXPECT_TRUE(platform.boxes.empty());
    // The counter-check: the same position does cost a life once a key counts as a step, so the
    // mine was live all along.
    key(16);
    EXPECT_EQ(state().lives, 4) << "Shift is a step in place, onto the mine";
    EXPECT_TRUE(screen.shown<Picture>(WindowId::Game, GameControl::m4).visible);
}

}  // namespace
}  // namespace trempal
