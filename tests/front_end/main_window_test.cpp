// The main window of either front end, played as a player plays it: built as laid out, its menu, its keys and mouse,
// and games played through it to a mine, to the exit and to the end of the program.
#include "rules/field.h"
#include "support/front_end.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

namespace trempal::testing {

// What the record windows' tests share with these.
void expectBuiltAsLaidOut(FrontEnd& ui, WindowId id, std::span<const ControlValue> atStart);
// Both functions are defined between this file's two unnamed namespaces. They need external
// linkage because the record windows' tests declare them again and link to them, so moving them
// into an unnamed namespace would break that link.
void expectEveryCaptionFits(FrontEnd& ui, WindowId id, std::span<const ControlValue> shown);

namespace {

using ::testing::ElementsAre;

// GoogleTest makes a new fixture for each test, so each one starts with its own front end: no
// lives, no box shown and the smiley hidden until a new game.
class MainWindow : public ::testing::Test {
protected:
    FrontEnd ui;

    // Where the smiley stands on `cell`, in the front end's pixels.
    Rect smileyOn(int cell)
    {
        // The cell gives the place alone; the size is the one in the smiley's row of the layout
        // table.
        const Place at = playerPlace(cell);
        const ControlRow& row = kGameControls[static_cast<std::size_t>(GameControl::igrok)];
        return {px(ui, at.left), px(ui, at.top), px(ui, row.width), px(ui, row.height)};
    }
};

}  // namespace

// A window as its layout table makes it: its client area's place and size on the screen, its title and frame, the
// controls stacked in the table's order, each at its place and size (a label as tall as its font's line where that
// is taller), each label and button showing what a fresh window's values give it.
void expectBuiltAsLaidOut(FrontEnd& ui, WindowId id, std::span<const ControlValue> atStart)
{
    const WindowLayout& layout = windowLayout(id);
    SCOPED_TRACE(std::string(layout.caption));
    // The loop below indexes atStart by the table's rows, so unequal sizes must stop here. ASSERT
    // returns from this function and not from the test that called it.
    ASSERT_EQ(layout.controls.size(), atStart.size());
    EXPECT_EQ(ui.client(id), laidOutClient(layout, ui.dotsPerInch()));
    EXPECT_EQ(ui.title(id), layout.caption);
    EXPECT_TRUE(ui.onlyClosable(id));
    std::vector<std::size_t> listed(layout.controls.size());
    // Counts up from 0, so a window of three controls is expected to list 0, 1, 2.
    std::iota(listed.begin(), listed.end(), std::size_t{0});
    EXPECT_EQ(ui.stacking(id), listed) << "stacked in the table's order, the first on top";
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const ControlRow& row = layout.controls[i];
        SCOPED_TRACE(std::string(row.name));
        Rect laidOut{px(ui, row.left), px(ui, row.top), px(ui, row.width), px(ui, row.height)};
        // get_if gives null for a control of another kind, so pictures and text boxes skip the
        // caption checks and are compared by place and size alone. If a label is 13 pixels high in
        // the table and its font's line is 16, 16 is expected.
        if (const auto* label = std::get_if<const Label*>(&atStart[i])) {
            laidOut.height = std::max(laidOut.height, ui.lineHeight({id, i}));
            EXPECT_EQ(ui.text({id, i}), (*label)->caption);
        }
        if (const auto* button = std::get_if<const Button*>(&atStart[i])) {
            EXPECT_EQ(ui.text({id, i}), (*button)->caption);
        }
        EXPECT_EQ(ui.rect({id, i}), laidOut);
    }
}

// Every label's caption shows whole within it, as the window shows `shown`.
void expectEveryCaptionFits(FrontEnd& ui, WindowId id, std::span<const ControlValue> shown)
{
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (const auto* label = std::get_if<const Label*>(&shown[i])) {
            SCOPED_TRACE("«" + (*label)->caption + "» in " + std::string(windowLayout(id).controls[i].name));
            // Checked before measuring: if the front end still held an older caption, the sizes
            // below would be those of the wrong text.
            EXPECT_EQ(ui.text({id, i}), (*label)->caption);
            const FrontEnd::Size text = ui.textSize({id, i});
            const Rect place = ui.rect({id, i});
            EXPECT_LE(text.width, place.width);
            EXPECT_LE(text.height, place.height);
        }
    }
}

namespace {

TEST_F(MainWindow, EveryControlStandsWhereTheTableSaysInTheTablesStackingOrder)
{
    // The values hold pointers to the window's labels and buttons. The temporary window lives
    // until the call has returned; a list kept past this statement would point into a destroyed
    // window.
    expectBuiltAsLaidOut(ui, WindowId::Game, controls(GameWindow{}));
    for (std::size_t i = 0; i < std::size(kGameControls); ++i)
        EXPECT_EQ(ui.visible(Control(WindowId::Game, i)), static_cast<GameControl>(i) == GameControl::Image1)
            << kGameControls[i].name << ": the empty grid alone at start";
}

TEST_F(MainWindow, TheMenuIsTheMenuTableWithItsCaptionsAndShortcuts)
{
    // A bar parts an item's caption from its shortcut, and nothing after the bar means no
    // shortcut. The two entries without a bar are the menus' own headings. The blanks that pad a
    // caption are compared too.
    EXPECT_THAT(ui.menuItems(), ElementsAre("Меню", "Новая игра                |F2", "Таблица победителя|",
                                            "Посмотреть таблицу|", "Создать новую|", "Выход|Ctrl+Q", "Справка",
                                            "Помощь           |F1", "О программе...|"));
}

TEST_F(MainWindow, EveryCaptionOfAGameInPlayFitsItsLabel)
{
    // Function keys have consecutive virtual-key codes, so F1 + 1 is F2, the shortcut of a new
    // game.
    ui.key(vk::F1 + 1);
    const struct {
        const char *word, *lives, *level;
    } shown[] = {{"Есть", "5", "99"}, {"Нет", "0", "88"}, {"Нет", "-1", "1"}};
    for (const auto& s : shown) {
        ui.values().rmin.caption = s.word;
        ui.values().life.caption = s.lives;
        ui.values().Label2.caption = s.level;
        // The captions were written straight into the window's values; present() brings them to
        // the screen, where the check reads and measures them.
        ui.session().present();
        expectEveryCaptionFits(ui, WindowId::Game, controls(ui.values()));
    }
}

TEST_F(MainWindow, ShortcutsChooseTheirItemsAndAnyOtherKeyIsAStep)
{
    // Before a new game there are no lives, so a step ends in the game over box.
    ui.key(vk::F1);
    // Leaves time for a box to appear, so that the empty list below means F1 took no step and not
    // that the test looked too early.
    ui.wait(30);
    EXPECT_TRUE(ui.boxes().empty()) << "F1 takes no step";
    EXPECT_EQ(ui.state().cell, 0);
    ui.key('Q');
    EXPECT_THAT(ui.boxes(), ElementsAre(Box{"GAME OVER", "Конец игры", BoxStyle::Warning})) << "a plain Q is a step";
    // A game over leaves 3 lives while a new game gives 5, so the two checks of lives tell the two
    // events apart.
    EXPECT_EQ(ui.state().lives, 3);
    EXPECT_FALSE(ui.visible(GameControl::igrok));
    ui.key(vk::F1 + 1);
    EXPECT_EQ(ui.state().lives, 5);
    EXPECT_TRUE(ui.visible(GameControl::igrok));
    EXPECT_EQ(ui.text(GameControl::Label2), "1");
    ui.state().mines = {};
    EXPECT_TRUE(ui.endsTheProgram([&] {
        ui.activate(WindowId::Game);
        ui.key('Q', true);
    }));
    EXPECT_EQ(ui.boxes().size(), 1u) << "Ctrl+Q takes no step";
}

TEST_F(MainWindow, EveryKeyReachesTheGameAsItsVirtualKeyCodeButTheMenusShortcuts)
{
    std::vector<int> codes;
    ui.filterEvents([&](const Event& e) {
        if (const auto* k = std::get_if<event::Key>(&e))
            codes.push_back(k->code);
        // Menu events get false and are held back, so F1, F2 and Ctrl+Q are sent without their
        // items being carried out. Ctrl+Q would otherwise end the program before the last key is
        // sent.
        return !std::holds_alternative<event::Menu>(e);
    });
    for (int code : {vk::Control, vk::Menu, vk::LeftWindows, vk::RightWindows, vk::Shift, vk::F1, vk::F1 + 1})
        ui.key(code);
    ui.key('Q', true);
    // An ordinary key after the shortcuts shows that keys still arrive once Ctrl+Q has been
    // pressed.
    ui.key(vk::Left);
    // F1, F2 and the Q of Ctrl+Q are the menu's; the Ctrl before the Q goes down alone, as on a keyboard.
    EXPECT_THAT(codes, ElementsAre(vk::Control, vk::Menu, vk::LeftWindows, vk::RightWindows, vk::Shift, vk::Control,
                                   vk::Left));
}

TEST_F(MainWindow, F10OpensTheMenuWithoutAStepAndItsKeysChooseAnItem)
{
    ui.menuByKeys({vk::Down, vk::Return});
    EXPECT_TRUE(ui.boxes().empty()) << "a step before any new game would end in a game over";
    EXPECT_EQ(ui.state().lives, 5) << "Меню → Новая игра";
    EXPECT_TRUE(ui.visible(GameControl::igrok));
}

TEST_F(MainWindow, F2StartsANewGameAndArrowsStepTheSmileyOntoAMine)
{
    EXPECT_FALSE(ui.timerRunning()) << "nothing for the exit check to do";
    ui.key(vk::F1 + 1);
    EXPECT_EQ(ui.state().level, 1);
    EXPECT_TRUE(ui.visible(GameControl::igrok));
    EXPECT_TRUE(ui.visible(GameControl::exit1));
    EXPECT_EQ(ui.text(GameControl::life), "5");
    // A mine of 0 lies in no cell, so with seven zeros the steps below cannot meet one and their
    // outcome is certain.
    ui.state().mines = {};

    ui.key(vk::Right);
    ui.key(vk::Down);
    // The field has seven cells to a row and the smiley starts in cell 1: right makes 2, down adds
    // 7 and makes 9.
    EXPECT_EQ(ui.state().cell, 9);
    EXPECT_EQ(ui.rect(GameControl::igrok), smileyOn(9));
    EXPECT_EQ(ui.text(GameControl::rmin), "Нет");
    EXPECT_FALSE(ui.timerRunning());

    // Index 3 is the fourth mine, whose picture is m4. Cell 10 is just right of cell 9, so the
    // next step meets it.
    ui.state().mines[3] = 10;
    ui.key(vk::Right);
    EXPECT_TRUE(ui.visible(GameControl::m4));
    EXPECT_EQ(ui.text(GameControl::life), "4");
    EXPECT_EQ(ui.rect(GameControl::igrok), smileyOn(1)) << "back on the start";
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(MainWindow, AGameIsPlayedToTheExitWhereTheTimersTickCompletesTheLevel)
{
    ui.key(vk::F1 + 1);
    ui.state().mines = {0, 2, 0, 0, 0, 0, 0};
    // Writing the mine's cell into the state does not move its picture, so the picture is put on
    // cell 2 by hand. Index 1 is m2.
    ui.values().minePictures[1].left = minePlace(2).left;
    ui.values().minePictures[1].top = minePlace(2).top;
    ui.key(vk::Right);  // onto the mine
    EXPECT_TRUE(ui.visible(GameControl::m2));
    EXPECT_EQ(ui.state().lives, 4);

    // Down the left edge, then along the bottom row.
    for (int i = 0; i < 6; ++i)
        ui.key(vk::Down);
    bool seenOnTheExit = false;
    // Set before the last steps, because the box opens from a timer tick and not at a moment the
    // test chooses. The checks run while it is up: the level still reads 1 and the smiley has not
    // gone back to the start.
    ui.whileOpen([&](const Box&) {
        seenOnTheExit = true;
        EXPECT_EQ(ui.rect(GameControl::igrok), smileyOn(kExitCell)) << "the smiley is on the exit";
        EXPECT_EQ(ui.text(GameControl::Label2), "1");
    });
    for (int i = 0; i < 6; ++i)
        ui.key(vk::Right);
    ASSERT_EQ(ui.state().cell, kExitCell);
    EXPECT_TRUE(ui.timerRunning()) << "a step onto the exit starts the exit check";
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().level == 2; }, 2000));
    // Without this flag the test would pass even if the checks made during the box had never run.
    EXPECT_TRUE(seenOnTheExit);
    EXPECT_THAT(ui.boxes(), ElementsAre(Box{"Уровень пройден!", "Выход", BoxStyle::Warning}));
    EXPECT_EQ(ui.text(GameControl::Label2), "2");
    // The life lost to the mine stays lost: a new level does not refill the lives.
    EXPECT_EQ(ui.text(GameControl::life), "4");
    EXPECT_FALSE(ui.visible(GameControl::m2));
    EXPECT_EQ(ui.rect(GameControl::igrok), smileyOn(1));
    EXPECT_TRUE(ui.waitFor([&] { return !ui.timerRunning(); }, 1000)) << "and the next tick stops it";
}

TEST_F(MainWindow, ABoxOpenOverManyTicksCompletesOneLevel)
{
    ui.holdBoxesOpen(150);  // 15 ticks of the timer while the box is up
    ui.key(vk::F1 + 1);
    ui.state().mines = {};
    // Puts the smiley one cell left of the exit by moving its picture alone. The state's cell is
    // not set, so the step that follows has to start from where the picture stands.
    ui.values().igrok.left = playerPlace(kExitCell - 1).left;
    ui.values().igrok.top = playerPlace(kExitCell - 1).top;
    ui.key(vk::Right);
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().level == 2; }, 3000));
    // At the rate given above this is about ten more ticks, in which a second box or a third level
    // would show itself.
    ui.wait(100);
    EXPECT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.state().level, 2);
}

TEST_F(MainWindow, AboutShowsItsBoxAndChangesNothing)
{
    ui.choose("prog");
    EXPECT_THAT(ui.boxes(), ElementsAre(Box{"Эту игру сделал Лусварин на Квенлар 6.3", "О программе...",
                                            BoxStyle::Information}));
    // Still the 0 of a program in which no game has been started.
    EXPECT_EQ(ui.state().lives, 0);
    EXPECT_FALSE(ui.visible(GameControl::igrok));
}

TEST_F(MainWindow, ADoubleClickOnTheShownExitShowsEveryMineThatLiesInACell)
{
    ui.doubleClick(GameControl::exit1, MouseButton::Left);
    EXPECT_FALSE(ui.visible(GameControl::m1)) << "a hidden exit takes no double click";

    ui.key(vk::F1 + 1);
    // m1 gets no cell; the others get the second column from the top down, 2 to 37 in steps of 7,
    // clear of the smiley in cell 1.
    ui.state().mines = {0, 2, 9, 16, 23, 30, 37};
    // A copy, so the checks below compare with the state from before the double click.
    const GameState before = ui.state();
    const std::string word = ui.text(GameControl::rmin);
    ui.doubleClick(GameControl::exit1, MouseButton::Left);
    EXPECT_FALSE(ui.visible(GameControl::m1)) << "a mine of 0 lies in no cell";
    for (GameControl mine :
         {GameControl::m2, GameControl::m3, GameControl::m4, GameControl::m5, GameControl::m6, GameControl::m7})
        EXPECT_TRUE(ui.visible(mine)) << static_cast<int>(mine);
    EXPECT_EQ(ui.state().lives, before.lives);
    EXPECT_EQ(ui.state().cell, before.cell);
    EXPECT_EQ(ui.state().mines, before.mines);
    EXPECT_EQ(ui.text(GameControl::rmin), word);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(MainWindow, OnlyTheLeftButtonsDoubleClickOnAPictureReachesTheGame)
{
    std::vector<Event> delivered;
    ui.filterEvents([&](const Event& e) {
        delivered.push_back(e);
        return true;
    });
    ui.key(vk::F1 + 1);
    // Starting the game delivered events of its own, which must not count. The game has to be
    // started first, since a hidden exit takes no double click.
    delivered.clear();
    ui.doubleClick(GameControl::exit1, MouseButton::Right);
    ui.doubleClick(GameControl::exit1, MouseButton::Middle);
    EXPECT_TRUE(delivered.empty());
    ui.doubleClick(GameControl::exit1, MouseButton::Left);
    // Both this check and the next are fatal: indexing an empty vector is undefined, and std::get
    // throws on an event of another kind.
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<event::DoubleClick>(delivered[0]));
    EXPECT_EQ(std::get<event::DoubleClick>(delivered[0]).control, GameControl::exit1);
}

// Uses no fixture, because each way of ending needs a program of its own.
TEST(TheProgram, EndsOnCtrlQOrTheMainWindowsCloseBoxWithTheWinnerViewOpen)
{
    const struct {
        const char* what;
        std::function<void(FrontEnd&)> how;
    } ends[] = {{"Ctrl+Q",
                 [](FrontEnd& ui) {
                     // The winner view was opened last, and Ctrl+Q is a shortcut of the main
                     // window's menu, so that window is made active first.
                     ui.activate(WindowId::Game);
                     ui.key('Q', true);
                 }},
                {"the close box", [](FrontEnd& ui) { ui.close(WindowId::Game); }}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        FrontEnd game;
        game.choose("pobed");
        ASSERT_TRUE(game.exists(WindowId::WinnerView) && game.visible(WindowId::WinnerView));
        EXPECT_TRUE(game.endsTheProgram([&] { end.how(game); }));
        EXPECT_TRUE(game.boxes().empty());
        // Opening the winner view reads the table, and neither that nor the end of the program may
        // create the file.
        EXPECT_EQ(game.file("rec.txt"), "(missing)") << "nothing is stored";
    }
}

}  // namespace
}  // namespace trempal::testing
