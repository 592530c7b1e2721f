// The shell both front ends share, without a toolkit: which keys make a step, what a paste leaves in a name box,
// and which label moves along when a number grows.
#include "support/fake_platform.h"
#include "window/program.h"

#include <vector>

#include <gtest/gtest.h>

namespace trempal {
namespace {

struct KeyCase {
    int virtualKey;
    const char* key;
    bool steps;
};

TEST(Keys, ModifiersAloneRaiseNoStepAndEveryOtherKeyDoes)
{
    const KeyCase cases[] = {
        {17, "Ctrl", false},          {162, "left Ctrl", false},    {163, "right Ctrl", false},
        {18, "Alt", false},           {164, "left Alt", false},     {165, "right Alt, AltGr", false},
        {91, "left Windows", false},  {92, "right Windows", false}, {16, "Shift", true},
        {160, "left Shift", true},    {161, "right Shift", true},   {20, "Caps Lock", true},
        {93, "context menu", true},   {65, "A", true},              {81, "Q", true},
        {37, "left arrow", true},     {13, "Enter", true},          {0, "a key with no code", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        testing::FakePlatform platform;
        Program program(platform);
        // Before the first new game a step has no lives left: it ends in the game over box.
        program.keyDown(c.virtualKey);
        EXPECT_EQ(platform.boxes.size(), c.steps ? 1u : 0u);
        EXPECT_EQ(program.game.state.cell, c.steps ? 1 : 0);
    }
}

TEST(Keys, AModifierAloneInAGameMovesNothingAndCostsNothing)
{
    testing::FakePlatform platform;
    Program program(platform);
    program.run(Command::NewGame);
    for (auto mine : kMines)
        program.game.state.*mine = 0;
    program.game.state.mine4 = 1;  // on the start cell: a step in place costs a life
    const std::string word = program.game.window.rmin.caption;
    for (int modifier : {17, 18, 91, 165})
        program.keyDown(modifier);
    EXPECT_EQ(program.game.state.lives, 5);
    EXPECT_EQ(program.game.window.life.caption, "5");
    EXPECT_EQ(program.game.window.rmin.caption, word);
    EXPECT_TRUE(platform.boxes.empty());
    program.keyDown(16);
    EXPECT_EQ(program.game.state.lives, 4) << "Shift is a step in place, onto the mine";
    EXPECT_TRUE(program.game.window.m4.visible);
}

TEST(PastedLine, EachLineBreakIsOneBlankAndTheBreaksAtTheEndGo)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Вася", "Вася"},
        {"", ""},
        {"Вася\r\nПетя", "Вася Петя"},
        {"Вася\nПетя", "Вася Петя"},
        {"Вася\rПетя", "Вася Петя"},
        {"Вася\r\n\r\nПетя", "Вася  Петя"},
        {"Вася\n\rПетя", "Вася  Петя"},  // LF then CR: two breaks
        {"Вася\r\n", "Вася"},
        {"Вася\n\n\r\n\r", "Вася"},
        {"\r\nВася", " Вася"},
        {"\r\n", ""},
        {"\n\n", ""},
        {" Вася \r\n", " Вася "},  // blanks are the player's own
        {"a\tb\x0b\x0c\xc2\x85\xe2\x80\xa8z", "a\tb\x0b\x0c\xc2\x85\xe2\x80\xa8z"},  // no other character is a break
    };
    for (const auto& [pasted, kept] : cases)
        EXPECT_EQ(pastedLine(pasted), kept) << pasted;
}

template <class W, std::size_t N>
std::string_view followerOf(const ControlLayout<W> (&rows)[N], std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].name == name)
            return nextOnLine(rows, i) < N ? rows[nextOnLine(rows, i)].name : "(none)";
    return "(no such row)";
}

TEST(NumberLabels, EachNumberIsFollowedOnItsLineByTheWordAfterItOrByNothing)
{
    // "Вы прошли до" 12 "уровня!", name 12 "Раунд"; in the main window nothing follows the level or the lives.
    EXPECT_EQ(followerOf(kRecordEntryControls, "Label2"), "Label3");
    EXPECT_EQ(followerOf(kWinnerViewControls, "Label2"), "Label3");
    EXPECT_EQ(followerOf(kGameControls, "Label2"), "(none)");
    EXPECT_EQ(followerOf(kGameControls, "life"), "(none)");
    EXPECT_EQ(followerOf(kRecordEntryControls, "Label1"), "Label2") << "the nearest to the right, not any";
    EXPECT_EQ(followerOf(kGameControls, "Label1"), "Label2");
    EXPECT_EQ(followerOf(kGameControls, "Label4"), "rmin");

    std::vector<std::string_view> numbers;
    for (const auto& row : kGameControls)
        if (row.number)
            numbers.push_back(row.name);
    for (const auto& row : kRecordEntryControls)
        if (row.number)
            numbers.push_back(row.name);
    for (const auto& row : kWinnerViewControls)
        if (row.number)
            numbers.push_back(row.name);
    EXPECT_EQ(numbers, (std::vector<std::string_view>{"life", "Label2", "Label2", "Label2"}));
}

}  // namespace
}  // namespace trempal
