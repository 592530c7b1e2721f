// What both front ends take from the shared tables and rules: what a paste leaves in a name box, and which control
// moves along when a number grows.
#include "core/controls.h"
#include "window/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace trempal {
namespace {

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

std::string_view followerOf(std::span<const ControlRow> rows, std::string_view name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return nextOnLine(rows, i) < rows.size() ? rows[nextOnLine(rows, i)].name : "(none)";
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
    for (const WindowLayout& window : kWindows)
        for (const ControlRow& row : window.controls)
            if (row.number)
                numbers.push_back(row.name);
    EXPECT_EQ(numbers, (std::vector<std::string_view>{"life", "Label2", "Label2", "Label2"}));
}

}  // namespace
}  // namespace trempal
