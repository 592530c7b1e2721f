// What both front ends take from the shared tables and rules: what a paste leaves in a name box, which control
// moves along when a number grows, and where a window stands on a screen too small for its laid-out place.
#include "core/controls.h"
#include "window/layout.h"

#include <gtest/gtest.h>

#include <string>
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

TEST(KeptWithin, AWindowMovesJustEnoughToLieWithinTheAreaOrToItsTopLeftWhereItIsLarger)
{
    // «Победа» with no frame: client area 358 × 158 at (234, 235), as laid out at 96 dots per inch.
    constexpr ScreenRect pobeda{234, 235, 358, 158};
    const struct {
        const char* what;
        ScreenRect window, available, kept;
    } cases[] = {
        {"well within", pobeda, {0, 0, 1024, 768}, pobeda},
        {"touching the right and bottom edges", {666, 610, 358, 158}, {0, 0, 1024, 768}, {666, 610, 358, 158}},
        {"past the right edge", {700, 235, 358, 158}, {0, 0, 1024, 768}, {666, 235, 358, 158}},
        {"past the bottom edge", {234, 700, 358, 158}, {0, 0, 1024, 768}, {234, 610, 358, 158}},
        {"past the left and top edges", {-20, -5, 358, 158}, {0, 0, 1024, 768}, {0, 0, 358, 158}},
        {"past both far edges", {900, 700, 358, 158}, {0, 0, 1024, 768}, {666, 610, 358, 158}},
        {"a 320 × 240 screen: wider than it, and too low", pobeda, {0, 0, 320, 240}, {0, 82, 358, 158}},
        {"larger both ways", {201, 160, 402, 405}, {0, 0, 320, 240}, {0, 0, 402, 405}},
        {"a panel along the top", {234, 10, 358, 158}, {0, 32, 1024, 736}, {234, 32, 358, 158}},
        {"a task bar along the bottom", {234, 700, 358, 158}, {0, 0, 1024, 728}, {234, 570, 358, 158}},
        {"a second screen to the right", {1500, 900, 358, 158}, {1024, 0, 1280, 1024}, {1500, 866, 358, 158}},
        {"left of a second screen", pobeda, {1024, 0, 1280, 1024}, {1024, 235, 358, 158}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect kept = keptWithin(c.window, c.available);
        EXPECT_EQ(kept, c.kept) << kept.left << ", " << kept.top << " " << kept.width << " × " << kept.height;
    }
}

TEST(KeptWithin, EveryWindowAsLaidOutStandsStillOnAUsualScreen)
{
    // At 96 dots per inch, with a title bar of 30 pixels and frames of 8 around each window.
    for (const WindowLayout& window : kWindows) {
        SCOPED_TRACE(std::string(window.caption));
        const ScreenRect framed{window.screenLeft / 15 - 8, window.screenTop / 15 - 38, window.width / 15 + 16,
                                window.height / 15 + 46};
        for (const ScreenRect screen : {ScreenRect{0, 0, 800, 600}, ScreenRect{0, 0, 1024, 768}})
            EXPECT_EQ(keptWithin(framed, screen), framed);
    }
}

}  // namespace
}  // namespace trempal
