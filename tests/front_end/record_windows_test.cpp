// The record windows of either front end: «Победа» as a record opens it, its name box and its ОК, «Победитель»,
// the numbers that grow their labels, what their captions show, and their close boxes.
#include "support/front_end.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trempal::testing {

void expectBuiltAsLaidOut(FrontEnd& ui, WindowId id, std::span<const ControlValue> atStart);
void expectEveryCaptionFits(FrontEnd& ui, WindowId id, std::span<const ControlValue> shown);

namespace {

class RecordWindows : public ::testing::Test {
protected:
    FrontEnd ui;

    RecordEntryWindow& entry() { return *ui.session().records().tabl.window; }
    WinnerViewWindow& view() { return *ui.session().records().tabl2.window; }
    // Both windows open, «Победа» offering a record of level 1.
    void openBoth()
    {
        ui.session().records().offerRecord(1);
        ui.choose("pobed");
        ASSERT_TRUE(ui.exists(WindowId::RecordEntry) && ui.exists(WindowId::WinnerView));
    }
    // Every number's label and the main window's level and lives showing `shown`.
    void showNumber(const std::string& shown)
    {
        entry().Label2.caption = view().Label2.caption = shown;
        ui.values().Label2.caption = ui.values().life.caption = shown;
        ui.session().present();
    }
    // A game over on the last life at `level`, which beats a fresh table.
    void recordGameOver(int level)
    {
        ui.key(vk::F1 + 1);
        ui.state().mines = {2, 0, 0, 0, 0, 0, 0};
        ui.state().level = static_cast<std::int16_t>(level);
        ui.state().lives = 1;
        ui.key(vk::Right);
    }
};

TEST_F(RecordWindows, TheRecordWindowsStandWhereTheirTablesSayAndTheirCaptionsFit)
{
    openBoth();
    // Back to the caption it is made with, before the game over writes the level into it; a fresh table shows
    // an empty name and level 1, the winner view's captions at creation.
    entry().Label2.caption = "1";
    ui.session().present();
    expectBuiltAsLaidOut(ui, WindowId::RecordEntry, controls(RecordEntryWindow{}));
    expectBuiltAsLaidOut(ui, WindowId::WinnerView, controls(WinnerViewWindow{}));
    showNumber("88");
    expectEveryCaptionFits(ui, WindowId::RecordEntry, controls(entry()));
    expectEveryCaptionFits(ui, WindowId::WinnerView, controls(view()));
}

TEST_F(RecordWindows, ARecordOpensPobedaWithTheFocusInTheNameBoxWhereEnterStoresNothingAndEnterOnOkStores)
{
    recordGameOver(3);
    ASSERT_EQ(ui.boxes().size(), 1u);
    ASSERT_TRUE(ui.exists(WindowId::RecordEntry)) << "a missing level file reads as level 1, which 3 beats";
    EXPECT_TRUE(ui.visible(WindowId::RecordEntry));
    ui.activate(WindowId::RecordEntry);
    EXPECT_EQ(ui.focus(), Control(RecordEntryControl::Text1));
    RecordEntryWindow atStart;
    atStart.Label2.caption = "3";
    expectBuiltAsLaidOut(ui, WindowId::RecordEntry, controls(atStart));

    ui.type(RecordEntryControl::Text1, "<b>Ёжик</b>");
    ui.key(RecordEntryControl::Text1, vk::Return);
    ui.key(RecordEntryControl::Text1, vk::Return, true);
    ui.key(RecordEntryControl::Text1, vk::Escape);
    EXPECT_EQ(ui.file("rec.txt"), "(missing)") << "Enter and Esc store nothing";
    EXPECT_TRUE(ui.visible(WindowId::RecordEntry));
    ui.key(RecordEntryControl::Text1, vk::Tab);
    ASSERT_EQ(ui.focus(), Control(RecordEntryControl::Command1));

    ui.key(RecordEntryControl::Command1, vk::Return);  // Enter on the focused button presses it, as Space does
    EXPECT_EQ(ui.file("rec.txt"), "3\r\n");
    EXPECT_EQ(ui.file("reco.txt"), "<b>Ёжик</b>\r\n");
    EXPECT_FALSE(ui.visible(WindowId::RecordEntry));
    EXPECT_TRUE(ui.exists(WindowId::RecordEntry)) << "OK hides the window and keeps it";

    ui.choose("pobed");
    ASSERT_TRUE(ui.exists(WindowId::WinnerView));
    EXPECT_TRUE(ui.visible(WindowId::WinnerView));
    WinnerViewWindow shown;
    shown.Label1.caption = "<b>Ёжик</b>";
    shown.Label2.caption = "3";
    expectBuiltAsLaidOut(ui, WindowId::WinnerView, controls(shown));
}

TEST_F(RecordWindows, EnterSpaceOrAClickOnTheWinnerViewsFocusedOkHidesIt)
{
    const struct {
        const char* what;
        std::function<void(FrontEnd&)> press;
    } presses[] = {
        {"Enter", [](FrontEnd& ui) { ui.key(WinnerViewControl::Command1, vk::Return); }},
        {"Enter of the keypad", [](FrontEnd& ui) { ui.key(WinnerViewControl::Command1, vk::Return, true); }},
        {"Space", [](FrontEnd& ui) { ui.key(WinnerViewControl::Command1, vk::Space); }},
        {"a click", [](FrontEnd& ui) { ui.click(WinnerViewControl::Command1); }},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        ui.activate(WindowId::Game);  // where the menu is
        ui.choose("pobed");
        ASSERT_TRUE(ui.exists(WindowId::WinnerView));
        ASSERT_TRUE(ui.waitFor([&] { return ui.active() == WindowId::WinnerView; }, 2000));
        ASSERT_EQ(ui.focus(), Control(WinnerViewControl::Command1)) << "the one control that takes the focus";
        p.press(ui);
        EXPECT_FALSE(ui.visible(WindowId::WinnerView));
    }
}

TEST_F(RecordWindows, TheWinnerViewChosenAgainComesToTheFrontActive)
{
    ui.choose("pobed");
    ASSERT_TRUE(ui.exists(WindowId::WinnerView));
    ASSERT_TRUE(ui.waitFor([&] { return ui.active() == WindowId::WinnerView; }, 2000));
    ui.activate(WindowId::Game);
    ASSERT_EQ(ui.active(), WindowId::Game);
    ui.choose("pobed");
    EXPECT_TRUE(ui.waitFor([&] { return ui.active() == WindowId::WinnerView; }, 2000));
}

TEST_F(RecordWindows, ANumberWiderThanItsLabelGrowsItAndMovesTheWordAfterIt)
{
    openBoth();
    // As laid out, but as tall as the font's line where that is taller.
    const auto laidOut = [&](Control c) {
        const ControlRow& row = windowLayout(c.window).controls[c.id];
        return Rect{px(ui, row.left), px(ui, row.top), px(ui, row.width), std::max(px(ui, row.height), ui.lineHeight(c))};
    };
    struct Line {
        Control number;
        std::optional<Control> follower;
    };
    const Line lines[] = {
        {RecordEntryControl::Label2, RecordEntryControl::Label3},
        {WinnerViewControl::Label2, WinnerViewControl::Label3},
        {GameControl::Label2, std::nullopt},
        {GameControl::life, std::nullopt},
    };
    std::vector<std::pair<Rect, std::optional<Rect>>> asLaidOut;
    for (const Line& line : lines)
        asLaidOut.emplace_back(laidOut(line.number), line.follower ? std::optional(laidOut(*line.follower)) : std::nullopt);
    for (const char* shown : {"1", "-6", "99", "100", "999", "1000", "-32768", "32767"}) {
        showNumber(shown);
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            const auto& [number, follower] = lines[i];
            SCOPED_TRACE(std::string(shown) + " in " + std::string(windowLayout(number.window).caption) + " " +
                         std::string(windowLayout(number.window).controls[number.id].name));
            const int text = ui.textSize(number).width;
            const int grown = std::max(0, text - asLaidOut[i].first.width);
            Rect wanted = asLaidOut[i].first;
            wanted.width += grown;
            EXPECT_EQ(ui.rect(number), wanted);
            EXPECT_GE(ui.rect(number).width, text) << "the whole number shows";
            if (std::string_view(shown) == "-32768") {
                EXPECT_GT(grown, 0) << "the widest number does not fit any of these labels as laid out";
            }
            if (follower) {
                Rect moved = *asLaidOut[i].second;
                moved.left += grown;
                EXPECT_EQ(ui.rect(*follower), moved);
            }
        }
    }
    // Back at a number that fits, everything stands as laid out again.
    showNumber("5");
    EXPECT_EQ(ui.rect(RecordEntryControl::Label2), asLaidOut[0].first);
    EXPECT_EQ(ui.rect(RecordEntryControl::Label3), *asLaidOut[0].second);
}

// A number's caption is measured only where it could overflow: whatever its label leaves unmeasured must show whole
// all the same, the widest digits and a minus in every length included.
TEST_F(RecordWindows, NoNumberIsCutWhereItsLabelLeavesItUnmeasured)
{
    openBoth();
    const Control numbers[] = {RecordEntryControl::Label2, WinnerViewControl::Label2, GameControl::Label2,
                               GameControl::life};
    for (char digit = '0'; digit <= '9'; ++digit)
        for (std::size_t length = 1; length <= 5; ++length)
            for (const std::string& shown : {std::string(length, digit), '-' + std::string(length, digit)}) {
                showNumber(shown);
                for (const Control& number : numbers)
                    EXPECT_GE(ui.rect(number).width, ui.textSize(number).width)
                        << shown << " in " << windowLayout(number.window).controls[number.id].name;
            }
}

TEST_F(RecordWindows, APastedNameIsOneLineWithABlankForEachLineBreakAndNoneAtTheEnd)
{
    ui.session().records().offerRecord(3);
    ui.session().present();
    ASSERT_TRUE(ui.exists(WindowId::RecordEntry));
    const Control name = RecordEntryControl::Text1;
    const std::pair<const char*, const char*> cases[] = {
        {"Вася\r\nПетя", "Вася Петя"},
        {"Вася\nПетя\rИван", "Вася Петя Иван"},
        {"Вася\r\n", "Вася"},
        {"Вася\r\nПетя\r\n\r\n", "Вася Петя"},
        {"Вася\tПетя\x7f\u0085", "Вася Петя  "},  // a tab, DEL and a C1 control
    };
    for (const auto& [pasted, kept] : cases) {
        SCOPED_TRACE(kept);
        ui.paste(name, 0, std::string::npos, pasted);  // over whatever stood there
        EXPECT_EQ(entry().Text1.text, kept);
        EXPECT_EQ(ui.text(name), kept);
    }
    // Into the middle of a name: the breaks that end the pasted text go, and the rest of the name follows.
    ui.paste(name, 0, std::string::npos, "АняБоря");
    ui.paste(name, 3, 3, "\r\nи\r\n");
    EXPECT_EQ(entry().Text1.text, "Аня иБоря");
    EXPECT_EQ(ui.text(name), "Аня иБоря");
    EXPECT_EQ(ui.caret(name), 5u) << "the caret stays after what was pasted";
}

// Nor does a key: a control character typed (Ctrl+I is a tab, Ctrl+Backspace a DEL, Alt and the keypad any
// character) types nothing, and the box's own editing keys still work.
TEST_F(RecordWindows, NoTypedControlCharacterReachesTheName)
{
    ui.session().records().offerRecord(3);
    ui.session().present();
    ASSERT_TRUE(ui.exists(WindowId::RecordEntry));
    ui.activate(WindowId::RecordEntry);
    const Control name = RecordEntryControl::Text1;
    ui.type(name, std::string_view("a\tb\x02" "c\x1b" "d\x7f" "e\u0085" "f\n" "g\r" "h\0" "i", 18));
    EXPECT_EQ(ui.text(name), "abcdefghi");
    EXPECT_EQ(entry().Text1.text, "abcdefghi");
    ui.key(name, vk::Back);
    EXPECT_EQ(ui.text(name), "abcdefgh") << "Backspace still deletes";
}

TEST_F(RecordWindows, TheCloseBoxDestroysARecordWindowAndTheNextUseMakesItAfresh)
{
    ui.session().records().offerRecord(4);
    ui.session().present();
    ui.type(RecordEntryControl::Text1, "Аня");
    EXPECT_EQ(entry().Text1.text, "Аня");
    ui.close(WindowId::RecordEntry);
    EXPECT_FALSE(ui.session().records().tabl.window.has_value());
    EXPECT_FALSE(ui.exists(WindowId::RecordEntry));
    EXPECT_EQ(ui.file("rec.txt"), "(missing)");
    ui.session().records().offerRecord(6);
    ui.session().present();
    ASSERT_TRUE(ui.exists(WindowId::RecordEntry));
    EXPECT_EQ(ui.text(RecordEntryControl::Text1), "");
    EXPECT_EQ(entry().r, 6);

    ui.choose("pobed");
    ASSERT_TRUE(ui.exists(WindowId::WinnerView));
    EXPECT_EQ(ui.text(WinnerViewControl::Label2), "1");
    ui.close(WindowId::WinnerView);
    EXPECT_FALSE(ui.exists(WindowId::WinnerView));
    EXPECT_FALSE(ui.session().records().tabl2.window.has_value());
    ui.choose("newt");
    EXPECT_EQ(ui.file("rec.txt"), "1\r\n");
    EXPECT_EQ(ui.file("reco.txt"), " \r\n");
    ui.choose("pobed");
    ASSERT_TRUE(ui.exists(WindowId::WinnerView));
    EXPECT_TRUE(ui.visible(WindowId::WinnerView));
}

// How many pixels of the text that `label` draws alone its window shows otherwise; and how many there are.
struct Lost {
    int ink = 0, lost = 0;
};
Lost lostInk(FrontEnd& ui, Control label)
{
    const Image alone = ui.drawnAlone(label), shown = ui.shown(label);
    EXPECT_EQ(alone.rgb.size(), shown.rgb.size());
    const std::uint32_t face = alone.rgb.back();
    Lost l;
    for (std::size_t i = 0; i < std::min(alone.rgb.size(), shown.rgb.size()); ++i) {
        if (alone.rgb[i] == face)
            continue;
        ++l.ink;
        l.lost += shown.rgb[i] != alone.rgb[i];
    }
    return l;
}

TEST_F(RecordWindows, EveryPixelOfARecordWindowsCaptionShowsWhateverLabelLiesOverIt)
{
    ui.session().records().offerRecord(12);
    ui.choose("pobed");
    ASSERT_TRUE(ui.exists(WindowId::RecordEntry) && ui.exists(WindowId::WinnerView));
    for (Control label : {Control(RecordEntryControl::Label1), Control(RecordEntryControl::Label2),
                          Control(RecordEntryControl::Label3), Control(RecordEntryControl::Label4),
                          Control(WinnerViewControl::Label2), Control(WinnerViewControl::Label3)}) {
        SCOPED_TRACE(std::string(windowLayout(label.window).controls[label.id].name) + " of " +
                     std::string(windowLayout(label.window).caption));
        const Lost l = lostInk(ui, label);
        EXPECT_GT(l.ink, 50) << "the caption draws some text";
        EXPECT_EQ(l.lost, 0) << "of " << l.ink << " pixels of the text";
    }

    // A label shown anew must not keep its old caption under the new one.
    for (const char* level : {"88\r\n", "4\r\n"}) {
        ui.put("rec.txt", level);
        ui.choose("pobed");
        const Control label = WinnerViewControl::Label2;
        const Image alone = ui.drawnAlone(label), shown = ui.shown(label);
        ASSERT_EQ(alone.rgb.size(), shown.rgb.size());
        int differing = 0;
        // The first and last columns lie under the neighbouring labels.
        for (int y = 0; y < alone.height; ++y)
            for (int x = 1; x + 1 < alone.width; ++x)
                differing += alone.at(x, y) != shown.at(x, y);
        EXPECT_EQ(differing, 0) << ui.text(label);
    }
}

}  // namespace
}  // namespace trempal::testing
