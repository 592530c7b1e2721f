// The monkey player, headless: a seeded stream of a player's events into the session, with the clock drawn from
// the same stream, and the invariants checked after every one of them. Nothing of the rules is copied here: the
// stream fixes the clock, so a seed always plays the same games.
//
// TREMPAL_MONKEY_SEED picks the stream and TREMPAL_MONKEY_EVENTS its length; a failure names both, and the event
// it happened at, so that it can be played again.
#include "store/record_files.h"
#include "store/record_store.h"
#include "rules/field.h"
#include "session/session.h"
#include "support/fake_platform.h"
#include "support/monkey.h"
#include "support/recording_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace trempal {
namespace {

using testing::Box;
using testing::describe;
using testing::fromEnvironment;
using testing::readBack;
using testing::FakePlatform;
using testing::Move;
using testing::RecordingScreen;

// Each event goes through one cycle: play() takes a snapshot, playOne() draws a move and sends it
// into the session, and check() compares the result with the snapshot and with the monkey's own
// account of the table and the counters. Boxes cut into that cycle: the platform calls boxShown()
// while a box is open, so its checks run in the middle of an event and may send a tick of their
// own. The account is updated from what was sent and what the window showed, not from the files,
// so the files can be checked against it.
class Monkey final : public testing::MonkeyRun {
public:
    explicit Monkey(unsigned long seed) : MonkeyRun(seed)
    {
        // The hook has to be in place before start(), so that a box opened by any event is checked
        // while it is still open.
        platform_.whileOpen = [this](const Box& box) { boxShown(box); };
        session_.start();
    }

    void play(long count)
    {
        // The loop ends at the first failure, so the state and the event number reported belong to
        // the event that broke a rule.
        for (index_ = 0; index_ < count && failure_.empty(); ++index_) {
            // Copied by value before the event: state() returns a reference into the session,
            // which would already show the new values when check() runs.
            const Before before{state().cell, state().level, session_.records().tabl.visible};
            // Emptied for each event, so that counting boxes afterwards gives the number this one
            // event opened, those opened inside another box included.
            platform_.boxes.clear();
            // everStepped_ is left out on purpose: it speaks of the whole run, while these three
            // speak of the current event.
            newGame_ = ticked_ = stepped_ = false;
            // Seconds of a day, drawn from the run's own generator; reading the real clock here
            // would make a seed play differently each time.
            platform_.clock = std::uniform_real_distribution<double>(0, 86400)(random_);
            played(playOne());
            check(before);
        }
        std::printf("session monkey: seed %lu, %ld events: %ld arrivals on the exit, %ld levels completed, %ld "
                    "arrivals left before a tick, %ld game overs, %ld records stored, %ld ticks inside boxes, "
                    "highest level %d\n",
                    seed_, index_, arrivals_, completions_, leftBeforeTick_, gameOvers_, recordsStored_, boxTicks_,
                    highestLevel_);
    }

private:
    // What the checks need of the moment before an event: where the player stood, at which level,
    // and whether the record window was already up.
    struct Before {
        int cell, level;
        bool tablVisible;
    };

    GameState& state() { return session_.game().state; }
    GameWindow& values() { return session_.game().window; }

    std::string now() override { return describe(session_); }

    // Boxes are handled inside this call: by the time it returns, boxShown() has run for each box
    // the event opened.
    void send(const Event& e) { session_.handle(e); }

    // Without a real clock, a stretch of real time is one more tick.
    std::string playOne()
    {
        // In the cases written with commas the event is sent first, and the text after the last
        // comma is what the function returns as the event's description.
        switch (next(session_)) {
        case Move::Key: return key();
        case Move::Tick:
        case Move::RealTime: return tick();
        case Move::DoubleClickExit: return doubleClick(GameControl::exit1);
        case Move::DoubleClickAnywhere: return doubleClick(static_cast<GameControl>(roll(16)));
        case Move::NewGame: return newGame_ = true, send(event::Menu{Command::NewGame}), "new game";
        case Move::WinnerView: return winnerView();
        case Move::ResetTable: return resetTable();
        case Move::About: return send(event::Menu{Command::About}), "about";
        case Move::EnterName: return enterName();
        case Move::StoreRecord: return storeRecord();
        case Move::CloseRecordEntry:
            // Closing the window throws the typed text away, so the account forgets it too;
            // otherwise a later OK would be expected to store a name no longer in the box.
            return typedName_.clear(), send(event::Closed{WindowId::RecordEntry}), "close box of tabl";
        case Move::HideWinner: return send(event::Click{WindowId::WinnerView}), "OK of tabl2";
        case Move::CloseWinnerView: return send(event::Closed{WindowId::WinnerView}), "close box of tabl2";
        }
        return key();
    }

    // A player's key as a front end delivers it: mostly arrows, many of them towards the exit around the mines,
    // and any other key now and then. F1 and F2 are shortcuts, which reach no step.
    int randomKey()
    {
        static constexpr int others[] = {8, 9, 13, 16, 17, 18, 19, 20, 27, 32, 33, 34, 35, 36, 45, 46, 91, 93,
                                         114, 115, 116, 121, 123, 144, 145, 0};
        // Of the hundred values, 36 ask for a guided arrow, 39 give a random arrow, 13 a letter, 3
        // a digit and 9 one of the others; 80, for example, falls in the letters.
        const int r = roll(100);
        // The four arrow codes follow one another from Left, so an offset of 0 to 3 picks one. The
        // roll(4) is an argument and is evaluated even when a guided arrow exists, so removing it
        // changes the game a seed plays.
        if (r < 36)
            return vk::Left + testing::guidedArrow(state(), values()).value_or(roll(4));
        if (r < 75)
            return vk::Left + roll(4);
        if (r < 88)
            return 'A' + roll(26);
        if (r < 91)
            return '0' + roll(10);
        return others[roll(static_cast<int>(std::size(others)))];
    }

    std::string key()
    {
        const int code = randomKey();
        // Both are set before the event is sent: checkGameOver() accepts a game over only from a
        // step, and checkNumbers() stops accepting zero lives once a step has been made.
        stepped_ = everStepped_ = true;
        send(event::Key{code});
        return "key " + std::to_string(code);
    }

    std::string tick()
    {
        // Marks a tick sent from outside a box. Ticks sent by boxShown() do not set it, and
        // checkLevels() demands a completion of a marked tick that found the player on the exit.
        ticked_ = true;
        send(event::Tick{});
        return "tick";
    }

    std::string doubleClick(GameControl control)
    {
        // Read before the click: only a double click on an exit that is visible may reveal
        // anything.
        const bool onExit = control == GameControl::exit1 && values().exit1.visible;
        // A copy, on which the expected outcome is worked out: pictures already visible stay so,
        // and on a valid click each mine with a cell other than 0 is shown as well. A mine in cell
        // 0 keeps its picture as it was.
        GameWindow expected = values();
        for (std::size_t i = 0; i < expected.minePictures.size(); ++i)
            if (onExit && state().mines[i] != 0)
                expected.minePictures[i].visible = true;
        // Described in the form that can be compared across a reveal; the pictures, which may
        // rightly change, are compared one by one below.
        const std::string before = describe(session_, false);
        send(event::DoubleClick{control});
        expect(platform_.boxes.empty(), "a double click opened a box");
        for (std::size_t i = 0; i < expected.minePictures.size(); ++i)
            expect(values().minePictures[i].visible == expected.minePictures[i].visible,
                   "mine picture " + std::to_string(i + 1) + " after a double click");
        expect(describe(session_, false) == before, "a double click changed more than the mine pictures: " + before);
        return "double click on control " + std::to_string(static_cast<int>(control));
    }

    std::string winnerView()
    {
        send(event::Menu{Command::WinnerView});
        const auto& view = session_.records().tabl2;
        // A failed expectation does not leave the function, so the pointer is tested again before
        // the captions are read.
        expect(view.window && view.visible, "the winner view is not shown");
        if (view.window) {
            // The view shows the name as it comes back from the file, not as it was typed: the
            // single blank of a reset, for example, reads back as an empty name.
            expect(view.window->Label1.caption == readBack(storedName_),
                   "the winner view shows the name '" + view.window->Label1.caption + "'");
            expect(view.window->Label2.caption == std::to_string(storedLevel_),
                   "the winner view shows the level '" + view.window->Label2.caption + "'");
        }
        return "winner view";
    }

    std::string resetTable()
    {
        send(event::Menu{Command::ResetTable});
        // A reset writes both files, so from here on checkRecordFiles() requires them to exist,
        // with level 1 and a name of one blank.
        stored_ = true;
        storedLevel_ = 1;
        storedName_ = " ";
        return "table reset";
    }

    std::string enterName()
    {
        // Letters of one and two bytes, and the characters a careless reader or writer of the file
        // could trip over: blanks, commas, quotes and markup. Up to eleven are joined, and an
        // empty name is possible.
        static const std::string letters[] = {"а", "Ё", "я", "Ж", "a", "Z", "0", " ", ",", "\"", "<", "&"};
        std::string name;
        for (int n = roll(12); n > 0; --n)
            name += letters[roll(static_cast<int>(std::size(letters)))];
        send(event::Typed{name});
        // Kept even when OK does not follow at once: the text stays in the box, and a later OK
        // stores it.
        typedName_ = name;
        std::string what = "name '" + name + "'";
        if (chance(80))
            what += ", " + storeRecord();
        return what;
    }

    std::string storeRecord()
    {
        // Taken before the click, while the window is still up. The window must exist by now, as
        // the pointer is not tested here.
        const std::string level = session_.records().tabl.window->Label2.caption;
        send(event::Click{WindowId::RecordEntry});
        expect(!session_.records().tabl.visible, "OK did not hide tabl");
        // What the window told the player is what the table now holds.
        ++recordsStored_;
        stored_ = true;
        storedLevel_ = std::atoi(level.c_str());
        // typedName_ is not cleared, because the hidden window keeps its text and offers it again
        // with the next record.
        storedName_ = typedName_;
        return "OK of tabl";
    }

    // What every box must show; the timer ticks on inside a box, and nothing else reaches the game.
    void boxShown(const Box& b)
    {
        const bool completion = b.title == "Выход";
        // One nesting is allowed: a tick inside a game-over or about box may complete a waiting
        // arrival and open the exit box over it. A second exit box, or any other box on top of an
        // open one, is a failure.
        if (!open_.empty() && (!completion || std::any_of(open_.begin(), open_.end(), [](const Box& o) {
                                   return o.title == "Выход";
                               })))
            fail("the box '" + b.text + "' opened over the box '" + open_.back().text + "'");
        open_.push_back(b);
        // The screen must be up to date before the box opens, since the player looks at it for as
        // long as the box is there.
        expectScreenShowsValues("in the box '" + b.text + "'");
        if (completion) {
            expect(b.text == "Уровень пройден!", "the exit box says '" + b.text + "'");
            // The box opens before the player is moved: cell and smiley are still on the exit
            // here, and on the start cell once the event is over.
            expect(state().cell == kExitCell, "a level completes with cell " + std::to_string(state().cell));
            expect(Place{values().igrok.left, values().igrok.top} == playerPlace(kExitCell),
                   "the smiley is not on the exit in its box");
            expect(values().Label2.caption == std::to_string(state().level),
                   "the level label in the exit box is not the level just completed");
        } else if (b.title == "Конец игры") {
            expect(b.text == "GAME OVER", "the game-over box says '" + b.text + "'");
            // The lives are still used up while the box is open; checkGameOver() finds 3 of them
            // after it has closed.
            expect(state().lives <= 0, "a game over with " + std::to_string(state().lives) + " lives");
        } else if (b.title != "О программе...") {
            fail("an unexpected box '" + b.title + "': " + b.text);
        }
        if (chance(30)) {
            ++boxTicks_;
            // An arrival that waits behind a game-over or about box must be completed by this
            // tick. Inside the exit box the cell is also the exit, but that arrival is already
            // being completed, and a second tick must not count it twice.
            const bool due = !completion && state().cell == kExitCell;
            const std::string before = describe(session_);
            // When an arrival is due, this tick opens the exit box and so enters boxShown() again,
            // with the outer box still in open_.
            send(event::Tick{});
            if (due)
                expect(state().cell == kStartCell, "a tick inside the box '" + b.text + "' left the arrival waiting");
            else
                expect(describe(session_) == before, "a tick inside the box '" + b.text + "' changed the game");
        }
        open_.pop_back();
    }

    void expectScreenShowsValues(const std::string& when)
    {
        const std::string why = testing::mismatch(screen_, session_);
        // An empty answer means that what was drawn and what the session holds agree.
        expect(why.empty(), why + ", " + when);
    }

    void check(const Before& before)
    {
        expectScreenShowsValues("after the event");
        // The level is completed by a tick, so an arrival with the timer off would wait forever.
        expect(state().cell != kExitCell || values().Timer1.enabled, "an arrival on the exit with no timer");
        checkPlayer();
        checkNumbers();
        checkLevels(before);
        checkGameOver(before);
        checkRecordFiles();
        highestLevel_ = std::max<int>(highestLevel_, state().level);
    }

    void checkPlayer()
    {
        const Picture& igrok = values().igrok;
        // The position is checked by turning it back into a cell: twips that belong to no cell
        // give no value.
        expect(cellAt(igrok.left, igrok.top).has_value(), "the smiley stands off the player places at (" +
                                                              std::to_string(igrok.left) + "," +
                                                              std::to_string(igrok.top) + ") twips");
    }

    void checkNumbers()
    {
        const GameState& s = state();
        // Cell 0 is allowed, as the player has no place on the field before the first new game.
        expect(s.cell >= 0 && s.cell <= kExitCell, "cell " + std::to_string(s.cell));
        for (auto mine : s.mines)
            expect(mine >= 0 && mine <= 47, "a mine in " + std::to_string(mine));
        // Zero lives are right only until the first step: that step ends in a game over, which
        // gives 3 lives, and later ones refill them in the same event.
        expect(s.lives >= 0 && s.lives <= 5 && (s.lives > 0 || !everStepped_), "lives " + std::to_string(s.lives));
        expect(values().Label2.caption == std::to_string(s.level), "the level label does not show the level");
        for (std::size_t i = 0; i < s.mines.size(); ++i) {
            const Picture& p = values().minePictures[i];
            // A mine below the start cell is not on the field, so the position of its picture is
            // left unchecked.
            if (s.mines[i] >= kStartCell)
                expect(Place{p.left, p.top} == minePlace(s.mines[i]),
                       "mine picture " + std::to_string(i + 1) + " is not on its mine's cell");
        }
    }

    // One arrival on the exit gives one level: its first tick completes it with one box, unless a step off the
    // exit or a new game came first; nothing else changes the level.
    void checkLevels(const Before& before)
    {
        const auto& boxes = platform_.boxes;
        const long completed = std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.title == "Выход"; });
        const int cell = state().cell;
        // Compares the cell before and after the event, so staying on the exit through several
        // events counts as one arrival.
        if (before.cell != kExitCell && cell == kExitCell)
            ++arrivals_;
        // A step off the exit and a new game both land here; a completion also leaves the exit,
        // which is why the boxes are asked as well.
        if (before.cell == kExitCell && cell != kExitCell && completed == 0)
            ++leftBeforeTick_;
        completions_ += completed;
        if (newGame_) {
            expect(completed == 0 && state().level == 1 && cell == kStartCell, "a new game did not start at level 1");
        } else {
            expect(completed <= 1, std::to_string(completed) + " levels completed by one event");
            expect(completed == 0 || before.cell == kExitCell, "a level completed with no arrival on the exit");
            // This covers game overs too: the level outlives them and goes back to 1 only with a
            // new game.
            expect(state().level == before.level + completed, "the level went from " + std::to_string(before.level) +
                                                                  " to " + std::to_string(state().level) + " with " +
                                                                  std::to_string(completed) + " exit boxes");
            expect(!ticked_ || before.cell != kExitCell || completed == 1,
                   "a tick found the player on the exit and completed nothing");
        }
        if (completed)
            expect(cell == kStartCell && Place{values().igrok.left, values().igrok.top} == kStartPlace &&
                       values().igrok.visible && values().exit1.visible,
                   "after a completion the smiley is not shown on the start cell");
        // The arrivals must balance: with 5 arrivals, 3 completed and 1 left early, the player has
        // to be standing on the exit now, since 5 = 3 + 1 + 1.
        expect(arrivals_ == completions_ + leftBeforeTick_ + (cell == kExitCell),
               "arrivals " + std::to_string(arrivals_) + ", completions " + std::to_string(completions_) +
                   ", left before a tick " + std::to_string(leftBeforeTick_));
    }

    // A game over hides the play and hands a level that beats the stored one to the record window.
    void checkGameOver(const Before& before)
    {
        const auto& boxes = platform_.boxes;
        const long overs =
            std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.title == "Конец игры"; });
        gameOvers_ += overs;
        if (overs == 0)
            return;
        // Only a key can end a game, and one key ends at most one.
        expect(stepped_ && overs == 1, "one event ended " + std::to_string(overs) + " games");
        const GameWindow& w = values();
        const bool minesHidden =
            std::none_of(w.minePictures.begin(), w.minePictures.end(), [](const Picture& p) { return p.visible; });
        expect(state().lives == 3 && !w.igrok.visible && !w.exit1.visible && minesHidden,
               "a game over did not hide the play and give 3 lives");
        // The game over has to read the table anew, so its best level must match the account even
        // after a reset or another record.
        expect(state().bestLevel == storedLevel_, "the game over read the best level " +
                                                      std::to_string(state().bestLevel));
        const auto& tabl = session_.records().tabl;
        // Strictly greater: with 4 stored, reaching level 5 opens the window, while reaching 4
        // leaves it as it was, open or hidden.
        if (state().level > storedLevel_)
            expect(tabl.visible && tabl.window->r == state().level &&
                       tabl.window->Label2.caption == std::to_string(state().level),
                   "a record of level " + std::to_string(state().level) + " was not offered");
        else
            expect(tabl.visible == before.tablVisible, "a game over that set no record changed the record window");
    }


    // Once written, the files always read back: the level parses, and the name is the one last stored.
    void checkRecordFiles()
    {
        const auto level = platform_.file(kLevelFile);
        const auto name = platform_.file(kNameFile);
        // Until the first OK or reset neither file may exist, so game overs and looks at the
        // winner view must not create one.
        if (!stored_) {
            expect(!level && !name, "a record file was written before any record or reset");
            return;
        }
        expect(level && parseNumberItem(*level) == storedLevel_,
               "rec.txt does not read back as " + std::to_string(storedLevel_) + ": '" + level.value_or("") + "'");
        // Compared after reading, since blanks at the start of a name are written to the file but
        // skipped when it is read.
        expect(name && parseTextItem(*name) == readBack(storedName_),
               "reco.txt does not read back as '" + storedName_ + "': '" + name.value_or("") + "'");
    }

    FakePlatform platform_;
    RecordingScreen screen_;
    // Declared after the platform and the screen because it is built from them: members are
    // constructed in the order of declaration.
    Session session_{platform_, platform_.recordStore(), screen_};

    std::vector<Box> open_;  // the boxes open now, the innermost last
    bool newGame_ = false, ticked_ = false, stepped_ = false, everStepped_ = false;

    // The monkey's own account of the winners' table and of the name box.
    bool stored_ = false;
    // The level a table without files counts as, so the first game over is measured against it.
    int storedLevel_ = kFreshLevel;
    std::string storedName_;
    std::string typedName_;

    long arrivals_ = 0, completions_ = 0, leftBeforeTick_ = 0, gameOvers_ = 0, recordsStored_ = 0, boxTicks_ = 0;
    int highestLevel_ = 0;
};

TEST(SessionMonkey, PlaysTheSessionAndKeepsEveryInvariant)
{
    // Without the variables each run plays stream 1 for a million events, so an ordinary run is
    // repeatable.
    const auto seed = static_cast<unsigned long>(fromEnvironment("TREMPAL_MONKEY_SEED", 1));
    Monkey monkey(seed);
    monkey.play(fromEnvironment("TREMPAL_MONKEY_EVENTS", 1000000));
    EXPECT_TRUE(monkey.failure().empty()) << monkey.failure();
}

}  // namespace
}  // namespace trempal
