// What a player who cannot see the screen hears: events and the game's values in, the phrases said out, in order
// with the boxes that a screen reader reads.
#include "rules/field.h"
#include "session/session.h"
#include "support/fake_platform.h"
#include "support/recording_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trempal {
namespace {

using testing::FakePlatform;
using testing::RecordingScreen;

Event key(int code) { return event::Key{code}; }
Event menu(Command c) { return event::Menu{c}; }
const Event tick = event::Tick{};

struct SpeechCase {
    const char* what;
    bool newGame;                       // first a new game, whose own phrase is not among `said`
    std::array<std::int16_t, 7> mines;  // then these mines
    int from;                           // with the smiley on this cell, shown as a new game shows it
    int lives;
    int level;
    std::vector<Event> events;
    // The phrases and, in brackets, the title of each box as it opens. "{word}" is the proximity word shown after
    // the last event: the mines of a new level come from the clock.
    std::vector<std::string> said;
};

TEST(Speech, EachEventIsSaidAsTheScreenShowsItAndInOrderWithItsBoxes)
{
    const std::array<std::int16_t, 7> none{};
    const SpeechCase cases[] = {
        {"a step beside a mine", true, {10}, 2, 5, 1, {key(vk::Right)}, {"Есть. Ряд 1, столбец 3"}},
        {"a step with no mine near", true, {20}, 2, 5, 1, {key(vk::Down)}, {"Нет. Ряд 2, столбец 2"}},
        {"a key that is no arrow: the word again, unchanged", true, {10}, 3, 5, 1, {key('A')}, {"Есть"}},
        {"an arrow into the wall", true, none, 8, 5, 1, {key(vk::Left)}, {"Стена. Нет"}},
        {"a step onto a mine: the word of its cell, and back on the start", true, {9, 16}, 2, 5, 1,
         {key(vk::Down)}, {"Мина. Жизни: 4. Есть. Ряд 1, столбец 1"}},
        {"two mines in one cell", true, {9, 9}, 2, 5, 1, {key(vk::Down)}, {"Мина. Жизни: 3. Нет. Ряд 1, столбец 1"}},
        {"a mine on the start hit by the wall: the mine, not the wall", true, {1}, 1, 5, 1, {key(vk::Up)},
         {"Мина. Жизни: 4. Нет"}},
        {"the last life: the mine before the box, the end after it", true, {9}, 2, 1, 1, {key(vk::Down)},
         {"Мина. Жизни: 0. Нет", "[Конец игры]", "Конец игры"}},
        {"the last life at a record: Победа says what it shows", true, {9}, 2, 1, 3, {key(vk::Down)},
         {"Мина. Жизни: 0. Нет", "[Конец игры]", "Конец игры. Вы прошли до 3 уровня! Введите своё имя"}},
        {"the exit, then its box, then the next level from the start", true, none, 48, 2, 1, {key(vk::Right), tick},
         {"Нет. Выход", "[Выход]", "Уровень 2. {word}. Ряд 1, столбец 1"}},
        {"a new game", false, none, 0, 0, 0, {menu(Command::NewGame)},
         {"Новая игра. Уровень 1. Жизни: 5. {word}. Ряд 1, столбец 1"}},
        {"the first key before any game: nothing shown but the box, then nothing", false, none, 0, 0, 0,
         {key(vk::Right)}, {"[Конец игры]"}},
        {"after a game over the smiley is hidden: the word and the mines alone", true, {9}, 2, 1, 1,
         {key(vk::Down), key(vk::Down), key(vk::Right)},
         {"Мина. Жизни: 0. Нет", "[Конец игры]", "Конец игры", "Есть", "Мина. Жизни: 2. Нет"}},
        {"the winner view, each time it is asked for", false, none, 0, 0, 0,
         {menu(Command::WinnerView), menu(Command::WinnerView)}, {"Ёжик 12 Раунд", "Ёжик 12 Раунд"}},
        {"the exit's double click: the cells of the mines it shows", true, {5, 0, 47}, 1, 5, 1,
         {event::DoubleClick{GameControl::exit1}}, {"Мины: Ряд 1, столбец 5; Ряд 7, столбец 5"}},
        {"what changes nothing on the screen is not said", true, none, 1, 5, 1,
         {key(vk::Control), tick, menu(Command::ResetTable), event::Click{WindowId::WinnerView}}, {}},
        {"About: its box alone", true, none, 1, 5, 1, {menu(Command::About)}, {"[О программе...]"}},
    };
    for (const SpeechCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform platform;
        platform.put("rec.txt", "12\r\n");
        platform.put("reco.txt", "Ёжик\r\n");
        RecordingScreen screen;
        Session session(platform, platform.recordStore(), screen);
        session.start();
        if (c.newGame) {
            session.handle(menu(Command::NewGame));
            GameState& s = session.game().state;
            GameWindow& w = session.game().window;
            s.mines = c.mines;
            s.lives = static_cast<std::int16_t>(c.lives);
            w.life.caption = std::to_string(c.lives);
            s.level = static_cast<std::int16_t>(c.level);
            w.Label2.caption = std::to_string(c.level);
            w.igrok.left = playerPlace(c.from).left;
            w.igrok.top = playerPlace(c.from).top;
            placeMinePictures(s, w);
            session.present();
            // The level file holds 12; a level of 3 is made a record by a table holding 2.
            platform.put("rec.txt", c.level == 3 ? "2\r\n" : "12\r\n");
        }
        screen.said.clear();
        platform.whileOpen = [&](const testing::Box& box) { screen.said.push_back("[" + box.title + "]"); };
        for (const Event& e : c.events)
            session.handle(e);
        std::vector<std::string> expected = c.said;
        for (std::string& phrase : expected)
            if (const auto at = phrase.find("{word}"); at != std::string::npos)
                phrase.replace(at, 6, session.game().window.rmin.caption);
        EXPECT_EQ(screen.said, expected);
    }
}

// A record window is heard as its labels read when it opens: what is said is what it shows, each time it shows
// something new.
TEST(Speech, ARecordWindowIsHeardAsItShowsWhenItOpensOrTakesANewLevel)
{
    const struct {
        const char* what;
        std::int16_t level;  // a game over at this level; 0: OK of the record window instead
        std::vector<std::string> said;  // after the box
    } events[] = {
        {"it opens", 3, {"Конец игры. Вы прошли до 3 уровня! Введите своё имя"}},
        {"offered again while it shows that level", 3, {}},
        {"a higher level while it is shown", 12, {"Вы прошли до 12 уровня! Введите своё имя"}},
        {"OK stores and hides it", 0, {}},
        {"it opens again", 12, {"Вы прошли до 12 уровня! Введите своё имя"}},
    };
    FakePlatform platform;
    platform.put("rec.txt", "2\r\n");
    RecordingScreen screen;
    Session session(platform, platform.recordStore(), screen);
    session.start();
    session.handle(menu(Command::NewGame));
    platform.whileOpen = [&](const testing::Box&) { screen.said.clear(); };
    for (const auto& e : events) {
        SCOPED_TRACE(e.what);
        screen.said.clear();
        if (!e.level) {
            session.handle(event::Click{WindowId::RecordEntry});
            EXPECT_EQ(screen.said, e.said);
            platform.put("rec.txt", "2\r\n");  // so that the level just stored is a record again
            continue;
        }
        // The last life lost on a mine beside the start.
        GameState& s = session.game().state;
        s.lives = 1;
        s.level = e.level;
        s.mines = {2};
        session.game().window.igrok.left = playerPlace(1).left;
        session.game().window.igrok.top = playerPlace(1).top;
        session.handle(key(vk::Right));
        EXPECT_EQ(screen.said, e.said);
        if (!e.said.empty()) {
            EXPECT_TRUE(e.said.back().ends_with(shownLine(controls(*session.records().tabl.window))))
                << "what the window shows";
        }
    }
}

TEST(Speech, TheWinnerViewIsHeardAsItShowsWhateverTheName)
{
    const struct {
        const char* level;
        const char* name;
        const char* said;
    } tables[] = {
        {"12", "Ёжик", "Ёжик 12 Раунд"},
        {"1", " ", "1 Раунд"},  // a fresh table
        {"-5", "  Аня Б  ", "Аня Б -5 Раунд"},
        {"7", "", "7 Раунд"},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        FakePlatform platform;
        platform.put("rec.txt", std::string(t.level) + "\r\n");
        platform.put("reco.txt", std::string(t.name) + "\r\n");
        RecordingScreen screen;
        Session session(platform, platform.recordStore(), screen);
        session.start();
        session.handle(menu(Command::WinnerView));
        EXPECT_EQ(screen.said, std::vector<std::string>{t.said});
        EXPECT_EQ(shownLine(controls(*session.records().tabl2.window)), t.said) << "what the window shows";
    }
}

}  // namespace
}  // namespace trempal
