// What core gives every part of the game: what a paste leaves in a name box.
#include "core/controls.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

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

}  // namespace
}  // namespace trempal
