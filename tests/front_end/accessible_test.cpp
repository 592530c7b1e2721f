// What a screen reader finds in either front end's windows: every picture named for what it shows, the word, lives
// and level named with what they count and read as what they show, and the record windows read as dialogs described
// by their whole line.
#include "rules/field.h"
#include "support/front_end.h"

#include <gtest/gtest.h>

namespace trempal::testing {
namespace {

// Drives a front end through keys, typing, clicks and menu choices, and compares what a screen
// reader is told with what the windows show. Each test gets a `FrontEnd` of its own from the
// fixture, so no position, lives or table entry passes from one test to another. Within a test the
// steps build on each other and their order matters. Where play alone would leave the outcome to
// the mines laid, a test writes the mines, level, lives or the player's place straight into the
// game, then makes the deciding move by key.
class Accessible : public ::testing::Test {
protected:
    FrontEnd ui;
};

TEST_F(Accessible, EveryPictureIsNamedForWhatItShowsAndTheMainWindowIsNoDialog)
{
    const std::pair<GameControl, const char*> pictures[] = {
        {GameControl::Image1, "Поле"}, {GameControl::igrok, "Смайлик"}, {GameControl::exit1, "Выход"},
        {GameControl::m1, "Мина"},     {GameControl::m2, "Мина"},       {GameControl::m3, "Мина"},
        {GameControl::m4, "Мина"},     {GameControl::m5, "Мина"},       {GameControl::m6, "Мина"},
        {GameControl::m7, "Мина"},
    };
    for (const auto& [picture, name] : pictures)
        EXPECT_EQ(ui.accessibleName(picture), name) << static_cast<int>(picture);
    EXPECT_FALSE(ui.readAsDialog(WindowId::Game));
    EXPECT_EQ(ui.description(WindowId::Game), "");
}

TEST_F(Accessible, TheWordLivesAndLevelAreNamedWithWhatTheyCountAndReadAsWhatTheyShow)
{
    ui.key(vk::F1 + 1);
    ui.state().mines = {};
    // Played in order in one game: the second step starts from the cell the first reached, and the
    // life lost in the third is why the fourth expects 4.
    const struct {
        const char* what;
        std::function<void(FrontEnd&)> play;
        const char* word;  // null where the new mines decide it
        const char *lives, *level;
    } steps[] = {
        {"a step, no mine beside", [](FrontEnd& ui) { ui.key(vk::Right); }, "Нет", "5", "1"},
        {"into the wall with a mine beside",
         [](FrontEnd& ui) {
             // Cell 3 is next to cell 2, where the first step ended; the wall keeps the player
             // there, so the step after this one lands on the mine.
             ui.state().mines = {3};
             ui.key(vk::Up);
         },
         "Есть", "5", "1"},
        {"onto the mine", [](FrontEnd& ui) { ui.key(vk::Right); }, "Нет", "4", "1"},
        {"a level completed",
         [](FrontEnd& ui) {
             // With no mines left, the walk to the exit cannot cost a life.
             ui.state().mines = {};
             ui.values().igrok.left = playerPlace(kExitCell - 1).left;
             ui.values().igrok.top = playerPlace(kExitCell - 1).top;
             ui.key(vk::Right);
             // A timeout leaves only this lambda; the checks in the loop still run, under this
             // step's trace.
             ASSERT_TRUE(ui.waitFor([&] { return ui.state().level == 2; }, 2000));
         },
         nullptr, "4", "2"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.play(ui);
        if (s.word) {
            EXPECT_EQ(ui.text(GameControl::rmin), s.word) << "the screen shows the value alone";
        }
        // Compared with the label's own text, so it holds even for the step whose word is not
        // known beforehand.
        EXPECT_EQ(ui.accessibleName(GameControl::rmin), "Рядом мины: " + ui.text(GameControl::rmin));
        EXPECT_EQ(ui.accessibleName(GameControl::life), std::string("Жизни: ") + s.lives);
        EXPECT_EQ(ui.accessibleName(GameControl::Label2), std::string("Уровень ") + s.level);
        EXPECT_EQ(ui.text(GameControl::life), s.lives);
        EXPECT_EQ(ui.text(GameControl::Label2), s.level);
        for (GameControl label : {GameControl::rmin, GameControl::life, GameControl::Label2})
            EXPECT_EQ(ui.accessibleText(label), ui.text(label)) << "read as what it shows";
    }
    for (GameControl caption : {GameControl::Label4, GameControl::Label3, GameControl::Label1}) {
        EXPECT_EQ(ui.accessibleName(caption), ui.text(caption)) << "a caption names itself";
        EXPECT_EQ(ui.accessibleText(caption), ui.text(caption));
    }
}

TEST_F(Accessible, TheRecordWindowsAreDialogsDescribedByTheirLineAndTheNameBoxIsNamedByItsPrompt)
{
    ui.key(vk::F1 + 1);
    ui.state().mines = {};
    // From cell 1 to 2, then a row of 7 down each time: 9, 16.
    for (int k : {vk::Right, vk::Down, vk::Down})
        ui.key(k);
    // Laid after the walk, so that only the last step can meet a mine.
    ui.state().mines = {17, 0, 0, 0, 0, 0, 0};
    ui.state().level = 2;
    ui.state().lives = 1;
    ui.key(vk::Right);  // from cell 16 onto the mine, the last life
    ASSERT_TRUE(ui.exists(WindowId::RecordEntry));
    EXPECT_TRUE(ui.readAsDialog(WindowId::RecordEntry));
    EXPECT_EQ(ui.description(WindowId::RecordEntry), "Вы прошли до 2 уровня! Введите своё имя");
    EXPECT_EQ(ui.accessibleName(RecordEntryControl::Label1), "Вы прошли до 2 уровня!")
        << "the line's first label is named by the whole line";
    EXPECT_EQ(ui.accessibleName(RecordEntryControl::Text1), "Введите своё имя");
    ui.type(RecordEntryControl::Text1, "Тест");
    ui.click(RecordEntryControl::Command1);

    ui.choose("pobed");
    ASSERT_TRUE(ui.exists(WindowId::WinnerView));
    EXPECT_TRUE(ui.readAsDialog(WindowId::WinnerView));
    EXPECT_EQ(ui.description(WindowId::WinnerView), "Тест 2 Раунд");
    // The view stays open while the table goes back to level 1 without a name, so the next line
    // has no name before the level.
    ui.choose("newt");
    ui.choose("pobed");
    EXPECT_EQ(ui.description(WindowId::WinnerView), "1 Раунд") << "read again, the view is described anew";
    EXPECT_EQ(ui.accessibleName(WinnerViewControl::Label1), "1 Раунд");
}

}  // namespace
}  // namespace trempal::testing
