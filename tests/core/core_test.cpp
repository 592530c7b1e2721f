// What core gives every part of the game: what a paste leaves in a name box.
#include "core/controls.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace trempal {
namespace {

using namespace std::string_view_literals;

TEST(PastedLine, EachLineBreakAndEveryOtherControlCharacterIsOneBlankAndTheBreaksAtTheEndGo)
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
        // A tab and the other C0 controls, DEL, and the C1 controls in their UTF-8 form (C2 80 to C2 9F).
        {"Вася\tПетя", "Вася Петя"},
        {"Вася\t", "Вася "},  // only line breaks end a copied line
        {"a\0b\x01" "c\x0b\x0c\x1b[31md\x1f"sv, "a b c   [31md "},
        {"a\x7f", "a "},
        {"a\xc2\x80" "b\xc2\x85" "c\xc2\x9f", "a b c "},
        // The same bytes that follow another lead byte are letters: р is D1 80, Ё is D0 81, я is D1 8F.
        {"рЁяĀ\xc2\xa0©", "рЁяĀ\xc2\xa0©"},
        {"\xe2\x80\xa8 \xe2\x80\xae", "\xe2\x80\xa8 \xe2\x80\xae"},  // a line separator and a direction mark stay
    };
    for (const auto& [pasted, kept] : cases)
        EXPECT_EQ(pastedLine(pasted), kept) << pasted;
}

}  // namespace
}  // namespace trempal
