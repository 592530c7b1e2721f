// The windows' model that both front ends apply: the places of the controls at a screen's dots per inch, the
// pictures at their values, the numbers that grow and push the word after them, where a window opens on a screen,
// and the menu tree with its shortcuts.
#include "window/model.h"

#include <gtest/gtest.h>

#include <functional>

#include <optional>
#include <string>
#include <vector>

namespace trempal {
namespace {

// Checks the calculations that lie between a window's values and what a front end draws, without
// opening a window. A WindowModel is built from a window's id, the values that controls() takes
// from it and a dots per inch, and its rectangles, names and descriptions are compared with worked
// numbers. The later model tests follow a sequence: the first changes() reports every control,
// after which changes() or update() reports only what differs, with typed() and rescale() altering
// the model in between. Text widths come from small functions written here, so no installed font
// affects a result. The last tests place whole windows on a screen and read the menu tree.
TEST(Pixels, TwipsRoundToTheNearestPixelAtAnyDotsPerInch)
{
    // At 96 dots per inch a pixel is 15 twips, at 144 it is 10. Halves go away from zero on both
    // sides: 5 twips at 144 are 0.5 of a pixel and give 1, and -5 give -1. The pairs 7 and 8, and
    // 22 and 23, sit on either side of a rounding boundary at 96.
    const struct {
        Twips twips;
        int dotsPerInch, pixels;
    } cases[] = {
        {0, 96, 0},        {15, 96, 1},      {7, 96, 0},       {8, 96, 1},       {22, 96, 1},
        {23, 96, 2},       {6030, 96, 402},  {-7, 96, 0},      {-8, 96, -1},     {-6030, 96, -402},
        {15, 144, 2},      {5, 144, 1},      {4, 144, 0},      {6030, 144, 603}, {6030, 192, 804},
        {255, 144, 26},    {375, 120, 31},   {1025, 144, 103}, {-5, 144, -1},    {390, 192, 52},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixels(c.twips, c.dotsPerInch), c.pixels) << c.twips << " twips at " << c.dotsPerInch;
}

std::string name(const WindowModel& model, std::size_t i) { return std::string(model.controls()[i].row->name); }

// The two texts in parentheses keep a number without a follower apart from a name that matches no
// control, so a misspelt name can't pass as "(none)".
std::string followerOf(const WindowModel& model, std::string_view number)
{
    for (const ControlModel& c : model.controls())
        if (c.row->name == number)
            return c.follower ? name(model, *c.follower) : "(none)";
    return "(no such control)";
}

// Shared by the tests and const, so they keep their default values, such as the level "1" in the
// dialogs. A test that needs other values makes a window of its own.
const GameWindow kFreshGame;
const RecordEntryWindow kFreshEntry;
const WinnerViewWindow kFreshView;

// The id and the window must belong together, since the model gets its values from the one and its
// layout from the other. The last case is the default, so that each path returns; an id other than
// the first two gets the winner view's values.
WindowModel model(WindowId id, int dotsPerInch = 96)
{
    switch (id) {
    case WindowId::Game: return {id, controls(kFreshGame), dotsPerInch};
    case WindowId::RecordEntry: return {id, controls(kFreshEntry), dotsPerInch};
    default: return {id, controls(kFreshView), dotsPerInch};
    }
}

TEST(WindowModel, EachControlStandsAtItsRowScaledToTheScreenAndIsOfItsValuesKind)
{
    // The rows at other scales can be worked from those at 96: Image1 at {80, 64, 232, 232}
    // becomes {120, 96, 348, 348} at 144, each number times 1.5.
    const struct {
        WindowId window;
        int dotsPerInch;
        std::size_t id;
        const char* name;
        ControlKind kind;
        Rect rect;
    } cases[] = {
        {WindowId::Game, 96, 0, "rmin", ControlKind::Label, {256, 312, 73, 25}},
        {WindowId::Game, 96, 6, "igrok", ControlKind::Picture, {84, 68, 26, 26}},
        {WindowId::Game, 96, 15, "Image1", ControlKind::Picture, {80, 64, 232, 232}},
        {WindowId::Game, 144, 15, "Image1", ControlKind::Picture, {120, 96, 348, 348}},
        {WindowId::Game, 192, 13, "exit1", ControlKind::Picture, {568, 537, 52, 52}},
        {WindowId::RecordEntry, 96, 1, "Label2", ControlKind::Label, {192, 24, 25, 17}},
        {WindowId::RecordEntry, 96, 4, "Text1", ControlKind::TextBox, {88, 80, 169, 25}},
        {WindowId::RecordEntry, 144, 5, "Command1", ControlKind::Button, {228, 168, 62, 50}},
        {WindowId::WinnerView, 120, 3, "Command1", ControlKind::Button, {160, 110, 71, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.dotsPerInch));
        const WindowModel m = model(c.window, c.dotsPerInch);
        // An ASSERT, because the lines after it index the controls with this id; a missing control
        // ends the test here instead of reading past the end.
        ASSERT_LT(c.id, m.controls().size());
        EXPECT_EQ(name(m, c.id), c.name) << "the controls are in the order of their ids, the stacking order";
        EXPECT_EQ(m.controls()[c.id].kind, c.kind);
        EXPECT_EQ(m.controls()[c.id].rect, c.rect);
    }
}

TEST(WindowModel, EachWindowsClientAreaStandsWhereItsLayoutPutsItOnTheScreen)
{
    EXPECT_EQ(model(WindowId::Game).client(), (Rect{201, 160, 402, 382}));
    EXPECT_EQ(model(WindowId::RecordEntry).client(), (Rect{234, 235, 358, 158}));
    EXPECT_EQ(model(WindowId::WinnerView).client(), (Rect{245, 252, 324, 134}));
    // The position scales along with the size: a left edge of 201 becomes 301.5 at 144 and rounds
    // to 302, while the width of 402 becomes 603 exactly.
    EXPECT_EQ(model(WindowId::Game, 144).client(), (Rect{302, 240, 603, 573}));
    // The argument is added to the position only: 234 + 1920 = 2154 and 235 - 40 = 195, with the
    // size unchanged. A monitor's corner may be negative.
    EXPECT_EQ(model(WindowId::RecordEntry).client({1920, -40}), (Rect{2154, 195, 358, 158}))
        << "measured from the corner of the game's monitor, to the right of the first and higher";
    // Rescaling from 96 to 192 must give twice each number, for the client area as for the
    // controls that the model already holds.
    WindowModel rescaled = model(WindowId::RecordEntry);
    rescaled.rescale(192);
    EXPECT_EQ(rescaled.client(), (Rect{468, 470, 716, 316}));
    EXPECT_EQ(rescaled.controls()[1].rect, (Rect{384, 48, 50, 34})) << "the controls go along";
}

TEST(WindowModel, APictureStandsAtItsValuesPlaceAtTheSizeOfItsRow)
{
    const WindowModel at96 = model(WindowId::Game), at144 = model(WindowId::Game, 144);
    // The enumerators serve as indexes into controls(), which works only while the controls stand
    // in the order of their ids.
    const auto igrok = static_cast<std::size_t>(GameControl::igrok), m5 = static_cast<std::size_t>(GameControl::m5);
    EXPECT_EQ(at96.picture(igrok, kPlayerAtStart), at96.controls()[igrok].rect) << "the value's place is the row's";
    // The value's place is in twips and its size is not used from there: 1760 / 15 = 117.3 gives
    // 117 and 1525 / 15 = 101.7 gives 102, while 26 by 26 comes from the row.
    EXPECT_EQ(at96.picture(igrok, {1760, 1525, true}), (Rect{117, 102, 26, 26}));
    // At 144 a pixel is 10 twips, so 4025 is 402.5 and rounds up to 403; the row's 26 pixels
    // become 39.
    EXPECT_EQ(at144.picture(igrok, {4260, 4025, true}), (Rect{426, 403, 39, 39}));
    // A picture that is not visible still has a rectangle; the flag in the value plays no part in
    // it.
    EXPECT_EQ(at96.picture(m5, {4320, 4080, false}), (Rect{288, 272, 18, 18}));
    EXPECT_EQ(at144.picture(m5, {1320, 1080, true}), (Rect{132, 108, 27, 27}));
}

TEST(WindowModel, OnlyTheNameBoxIsLabelledAndByTheLabelThatAsksForTheName)
{
    for (WindowId id : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView}) {
        const WindowModel m = model(id);
        for (std::size_t i = 0; i < m.controls().size(); ++i) {
            // Both the window and the name are tested, so a control called Text1 in another window
            // would be expected to have no label.
            const bool nameBox = id == WindowId::RecordEntry && m.controls()[i].row->name == "Text1";
            SCOPED_TRACE(std::string(m.controls()[i].row->name));
            // Has to stop the test on a mismatch, because the optional is dereferenced below for
            // the name box.
            ASSERT_EQ(m.controls()[i].labelledBy.has_value(), nameBox);
            if (nameBox) {
                EXPECT_EQ(m.controls()[*m.controls()[i].labelledBy].row->name, "Label4") << "«Введите своё имя»";
            }
        }
    }
}

template <class W>
std::vector<ControlValue> valuesOf(const W& window)
{
    // The result is kept in a variable so that begin and end belong to the same object. Copying
    // into a vector gives the windows, whatever their number of controls, one type that fits a
    // single table.
    const auto values = controls(window);
    return {values.begin(), values.end()};
}

// A dialog's description is every shown label in order, trimmed, blanks left out: the sentence of the level
// reached with the prompt, the winner's name with the level; and the label that begins a line of labels is named
// by that line. The main window, whose labels a reader reads one by one, has neither.
TEST(WindowModel, ADialogIsDescribedByWhatItsLabelsShowAndALineOfLabelsNamedWholeButNotTheMainWindow)
{
    RecordEntryWindow entry;
    entry.Label2.caption = "2";
    // Must not turn up in the expected description, which is built from labels and not from the
    // text box.
    entry.Text1.text = "typed, not shown by a label";
    WinnerViewWindow named;
    named.Label1.caption = "  Тест Тестов ";
    named.Label2.caption = "12";
    WinnerViewWindow blank;
    // A caption of blanks is trimmed to nothing and then left out along with its separating space,
    // so the description starts at "1" and not with a blank.
    blank.Label1.caption = " ";
    WinnerViewWindow hidden;
    hidden.Label1.caption = "Тест";
    // Hiding the label drops its word from the description and from the line's name, but the line
    // itself stays {0, 1, 2}: it follows from the layout, not from what is visible at the moment.
    hidden.Label3.visible = false;
    GameWindow game;
    game.rmin.caption = "Есть";
    const struct {
        const char* what;
        WindowId id;
        std::vector<ControlValue> values;
        std::string description;
        std::vector<std::size_t> line;  // of the first control
        std::string lineName;
    } cases[] = {
        {"«Победа»", WindowId::RecordEntry, valuesOf(entry), "Вы прошли до 2 уровня! Введите своё имя", {0, 1, 2},
         "Вы прошли до 2 уровня!"},
        {"«Победитель» with a name", WindowId::WinnerView, valuesOf(named), "Тест Тестов 12 Раунд", {0, 1, 2},
         "Тест Тестов 12 Раунд"},
        {"«Победитель» of a fresh table", WindowId::WinnerView, valuesOf(blank), "1 Раунд", {0, 1, 2}, "1 Раунд"},
        {"a hidden label", WindowId::WinnerView, valuesOf(hidden), "Тест 1", {0, 1, 2}, "Тест 1"},
        {"the main window", WindowId::Game, valuesOf(game), "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowModel m(c.id, c.values, 96);
        EXPECT_EQ(m.description(c.values), c.description);
        EXPECT_EQ(m.controls()[0].line, c.line);
        // The name of a line is asked for only where the control begins one; the main window's row
        // has an empty line and no name to compare.
        if (!c.line.empty()) {
            EXPECT_EQ(m.lineName(0, c.values), c.lineName);
        }
        // Starts at 1 because control 0 was compared above. In the dialogs the second and third
        // labels belong to the line of the first and must not begin lines of their own.
        for (std::size_t i = 1; i < m.controls().size(); ++i)
            EXPECT_TRUE(m.controls()[i].line.empty()) << name(m, i) << " begins no line of labels";
    }
}

TEST(WindowModel, EachNumberIsFollowedOnItsLineByTheWordAfterItOrByNothing)
{
    // "Вы прошли до" 12 "уровня!", name 12 "Раунд"; in the main window nothing follows the level or the lives.
    EXPECT_EQ(followerOf(model(WindowId::RecordEntry), "Label2"), "Label3");
    // The same control name means different rows in different windows: Label2 has a follower in
    // both dialogs and none in the main window.
    EXPECT_EQ(followerOf(model(WindowId::WinnerView), "Label2"), "Label3");
    EXPECT_EQ(followerOf(model(WindowId::Game), "Label2"), "(none)");
    EXPECT_EQ(followerOf(model(WindowId::Game), "life"), "(none)");
    EXPECT_EQ(followerOf(model(WindowId::Game), "Label1"), "(none)") << "only a number pushes";

    // Label2 and Label3 both stand to the right of Label1 on this line, and the search must return
    // Label2. It looks at position alone, whereas a model's follower is set only for a number: the
    // main window's Label1 has Label2 next on its line, yet no follower.
    EXPECT_EQ(nextOnLine(kRecordEntryControls, 0), 1u) << "the nearest to the right, not any";
    EXPECT_EQ(nextOnLine(kGameControls, static_cast<std::size_t>(GameControl::Label1)),
              static_cast<std::size_t>(GameControl::Label2));
    EXPECT_EQ(nextOnLine(kGameControls, static_cast<std::size_t>(GameControl::Label4)),
              static_cast<std::size_t>(GameControl::rmin));

    // Gathers the rows marked as numbers in the order of the windows and their controls. The whole
    // list is compared, so marking another row, unmarking one or reordering them fails here.
    std::vector<std::string_view> numbers;
    for (const WindowLayout& window : kWindows)
        for (const ControlRow& row : window.controls)
            if (row.number)
                numbers.push_back(row.name);
    EXPECT_EQ(numbers, (std::vector<std::string_view>{"life", "Label2", "Label2", "Label2"}));
}

TEST(WindowModel, ANumberWiderThanItsLabelGrowsItAndMovesTheWordAfterItAndOnlyACaptionThatCouldBeIsMeasured)
{
    // The front end's measure gives each character `width` pixels, and the model counts how often it asks.
    struct Case {
        // Each case gives the caption and the width of a character, then what must come out:
        // whether the measure was asked, the number's rectangle, and that of the word after it, if
        // there is one.
        const char* what;
        WindowId window;
        int dotsPerInch;
        std::size_t number;
        std::string caption;
        int width;
        bool measured;
        Rect grown;
        std::optional<Rect> follower;
    };
    constexpr auto entry = static_cast<std::size_t>(RecordEntryControl::Label2);
    constexpr auto view = static_cast<std::size_t>(WinnerViewControl::Label2);
    constexpr auto level = static_cast<std::size_t>(GameControl::Label2);
    constexpr auto lives = static_cast<std::size_t>(GameControl::life);
    // The widths trace as follows. "100" at 9 a character is 27 pixels, 2 more than the label's
    // 25, so the follower goes from 216 to 218. "-32768" is 54, 29 more, which gives 245. At 144
    // the label is 38 wide and the number 78, so the follower goes from 324 to 364. "12" needs 18
    // and nothing moves. The single "7" would need 30 if it were measured; that it keeps 25 shows
    // that the measure was skipped, one em of 16 being sure to fit.
    const Case cases[] = {
        // «Победа»'s Label2: 25 pixels wide at 96 in a 12-point font, an em of 16 pixels; Label3 follows at 216.
        {"one digit fits unmeasured", WindowId::RecordEntry, 96, entry, "7", 30, false, {192, 24, 25, 17},
         Rect{216, 24, 65, 17}},
        {"two digits are measured and fit", WindowId::RecordEntry, 96, entry, "12", 9, true, {192, 24, 25, 17},
         Rect{216, 24, 65, 17}},
        {"three digits grow it", WindowId::RecordEntry, 96, entry, "100", 9, true, {192, 24, 27, 17},
         Rect{218, 24, 65, 17}},
        {"the widest number", WindowId::RecordEntry, 96, entry, "-32768", 9, true, {192, 24, 54, 17},
         Rect{245, 24, 65, 17}},
        {"at 144 dots per inch", WindowId::RecordEntry, 144, entry, "-32768", 13, true, {288, 36, 78, 26},
         Rect{364, 36, 98, 26}},
        {"the winner view's level", WindowId::WinnerView, 96, view, "1000", 9, true, {176, 40, 36, 25},
         Rect{219, 40, 57, 25}},
        // The main window's level: 41 pixels in an 18-point font (24 a character); nothing follows it.
        {"the level, one digit", WindowId::Game, 96, level, "9", 99, false, {248, 16, 41, 33}, std::nullopt},
        {"the level, two digits", WindowId::Game, 96, level, "88", 15, true, {248, 16, 41, 33}, std::nullopt},
        {"the level, five digits", WindowId::Game, 96, level, "32767", 15, true, {248, 16, 75, 33}, std::nullopt},
        {"the lives, minus one", WindowId::Game, 96, lives, "-1", 12, true, {200, 344, 33, 25}, std::nullopt},
        {"the lives, five", WindowId::Game, 96, lives, "5", 99, false, {200, 344, 33, 25}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowModel m = model(c.window, c.dotsPerInch);
        const std::size_t i = c.number;
        // Reset for each case and captured by reference, so the count after the call shows whether
        // this caption was measured.
        int calls = 0;
        const MeasureText measure = [&](std::string_view text, FontSpec font) {
            ++calls;
            // The expectations inside the measure run only when the model calls it; the count
            // checked afterwards shows whether they did.
            EXPECT_EQ(text, c.caption);
            EXPECT_EQ(font.points, m.controls()[i].row->font.points) << "in the number's own font";
            return static_cast<int>(text.size()) * c.width;
        };
        // The model is const here, so the line is worked out and returned without altering the
        // rectangles it holds.
        const WindowModel::NumberLine line = m.number(i, c.caption, measure);
        EXPECT_EQ(calls, c.measured ? 1 : 0);
        EXPECT_EQ(line.number, c.grown);
        // Ends the test if only one side has a follower, because both optionals are dereferenced
        // below.
        ASSERT_EQ(line.follower.has_value(), c.follower.has_value());
        if (line.follower) {
            // The follower comes as an id and its new rectangle. In these two dialogs the word has
            // the id right after the number's.
            EXPECT_EQ(line.follower->first, i + 1);
            EXPECT_EQ(line.follower->second, *c.follower);
        }
    }
}

TEST(WindowModel, LabelsGrowDownToTheirFontsLineWhereThatIsTallerAndNothingElseDoes)
{
    WindowModel m = model(WindowId::RecordEntry, 144);
    // The line height depends on the font: 29 pixels for 12 points and 0 for any other size, so a
    // label in another font could not grow.
    m.fitLines([](FontSpec font) { return font.points == 12 ? 29 : 0; });
    EXPECT_EQ(m.controls()[0].rect.height, 50) << "Label1, taller than the line already";
    EXPECT_EQ(m.controls()[1].rect.height, 29) << "Label2, 26 as laid out";
    EXPECT_EQ(m.controls()[4].rect.height, 38) << "the text box keeps its size";
    // The follower was 26 high as laid out at 144 and now stands at 29. The number's line has to
    // start from the rectangle the model holds after fitLines(), not from the row, or moving the
    // word would shrink it again.
    EXPECT_EQ(m.number(1, "1", [](std::string_view, FontSpec) { return 0; }).follower->second.height, 29)
        << "the number's line moves the word as it now stands";
}

// Where a desktop forces the fonts' dots per inch, the front end lays the window out at the fonts' scale: the whole
// window, its widest numbers grown, is then the window at 96 made larger by as much, so that no caption is cut and
// none runs into the next. The measure is a bold face's, its characters 0.6 of an em wide at the scale's own em.
TEST(WindowModel, AtAForcedFontScaleEveryWindowIsItsLayoutAt96ScaledWithItsFonts)
{
    GameWindow game;
    // Long captions are chosen so that the numbers press on their labels; with a short one the
    // growth and the push would not be compared across the scales.
    game.Label2.caption = "32767";
    game.life.caption = "-1";
    RecordEntryWindow entry;
    entry.Label2.caption = "-32768";
    WinnerViewWindow view;
    view.Label2.caption = "10000";
    const auto values = [](const auto& window) {
        const auto all = controls(window);
        return std::vector<ControlValue>(all.begin(), all.end());
    };
    const struct {
        WindowId id;
        std::vector<ControlValue> values;
    } windows[] = {{WindowId::Game, values(game)}, {WindowId::RecordEntry, values(entry)},
                   {WindowId::WinnerView, values(view)}};
    const auto laidOut = [](const auto& window, int dotsPerInch) {
        WindowModel m(window.id, window.values, dotsPerInch);
        // These are the first changes of a new model, so every control comes with a rectangle. The
        // dereference in the loop below depends on that.
        const Changes first = m.changes([dotsPerInch](std::string_view text, FontSpec font) {
            // An em in pixels is points times dots per inch over 72, so 12 points are 16 at 96 and
            // 32 at 192. Six characters then take 57.6 pixels, cut to 57, and 115.2, cut to 115,
            // where twice 57 is 114. Such differences are why the comparison allows a margin.
            return static_cast<int>(text.size() * 0.6 * font.points * dotsPerInch / 72);
        });
        std::vector<Rect> rects;
        for (const ControlChange& c : first.controls)
            rects.push_back(*c.rect);
        return std::pair{m.client(), rects};
    };
    for (const auto& window : windows) {
        const auto [client96, at96] = laidOut(window, 96);
        for (const int dotsPerInch : {120, 144, 192}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(window.id)) + " at " + std::to_string(dotsPerInch));
            // Divides by 96.0 so that the expected value keeps its fraction; an integer division
            // would add a rounding of its own to the difference.
            const auto scaled = [dotsPerInch](int at96) { return at96 * dotsPerInch / 96.0; };
            const auto [client, rects] = laidOut(window, dotsPerInch);
            EXPECT_NEAR(client.width, scaled(client96.width), 1);
            EXPECT_NEAR(client.height, scaled(client96.height), 1);
            // The rectangles are compared index by index, so both lists must be equally long
            // before the loop begins.
            ASSERT_EQ(rects.size(), at96.size());
            for (std::size_t i = 0; i < rects.size(); ++i) {
                SCOPED_TRACE(name(WindowModel(window.id, window.values, 96), i));
                // The left edge and the width are allowed 2 pixels, the top and the height 1. A
                // measured width is cut to a whole pixel at both scales, and the word pushed by a
                // number takes that difference on in its left edge; nothing measured affects the
                // vertical numbers.
                EXPECT_NEAR(rects[i].left, scaled(at96[i].left), 2);
                EXPECT_NEAR(rects[i].top, scaled(at96[i].top), 1);
                EXPECT_NEAR(rects[i].width, scaled(at96[i].width), 2);
                EXPECT_NEAR(rects[i].height, scaled(at96[i].height), 1);
            }
        }
    }
}

// A measure that gives each character 9 pixels.
int nineEach(std::string_view text, FontSpec) { return static_cast<int>(text.size()) * 9; }

TEST(WindowModel, TheFirstChangesBringEveryControlFromNothingToItsValues)
{
    // A new model has reported nothing yet, so each place, name and visibility counts as a
    // difference, including a visibility of false.
    WindowModel m = model(WindowId::Game);
    const Changes first = m.changes(nineEach);
    ASSERT_EQ(first.controls.size(), m.controls().size()) << "every control is placed";
    EXPECT_EQ(first.description, std::nullopt) << "the main window is no dialog";
    // Indexes the changes by control id, which holds only for the first report, where every
    // control appears in order.
    const auto at = [&](GameControl id) { return first.controls[static_cast<std::size_t>(id)]; };
    EXPECT_EQ(at(GameControl::rmin), (ControlChange{0, std::nullopt, Rect{256, 312, 73, 25}, "Рядом мины:", false}))
        << "no text: it is made empty, and shows none";
    EXPECT_EQ(at(GameControl::Label4), (ControlChange{1, "Рядом мины:", Rect{120, 312, 129, 25}, std::nullopt, false}));
    // The accessible name joins the word beside the number with the number itself, so a change of
    // the lives alters the name as well as the text.
    EXPECT_EQ(at(GameControl::life), (ControlChange{2, "0", Rect{200, 344, 33, 25}, "Жизни: 0", false}));
    EXPECT_EQ(at(GameControl::igrok), (ControlChange{6, std::nullopt, Rect{84, 68, 26, 26}, "Смайлик", false}));
    EXPECT_EQ(at(GameControl::Image1), (ControlChange{15, std::nullopt, Rect{80, 64, 232, 232}, "Поле", true}));
    // Reporting a change also records it as shown. Without that, each call would hand the front
    // end every control again.
    EXPECT_EQ(m.changes(nineEach), Changes{}) << "then nothing is left to change";

    WindowModel entry = model(WindowId::RecordEntry);
    const Changes dialog = entry.changes(nineEach);
    EXPECT_EQ(dialog.description, "Вы прошли до 1 уровня! Введите своё имя");
    EXPECT_EQ(dialog.controls[0].accessibleName, "Вы прошли до 1 уровня!") << "named by its line";
}

TEST(WindowModel, ALaterChangeIsOnlyWhatDiffersFromWhatTheControlShows)
{
    // Ids of the controls that the expected changes name; a change lists a control's id, text,
    // rectangle, accessible name and visibility in that order, and what is left out stays unset.
    constexpr auto number = static_cast<std::size_t>(RecordEntryControl::Label2);
    constexpr auto word = static_cast<std::size_t>(RecordEntryControl::Label3);
    constexpr auto ask = static_cast<std::size_t>(RecordEntryControl::Label4);
    constexpr auto box = static_cast<std::size_t>(RecordEntryControl::Text1);
    struct Case {
        const char* what;
        std::function<void(RecordEntryWindow&)> change;
        std::function<void(WindowModel&)> meanwhile;  // what the front end tells the model first
        Changes expected;
    };
    // Label1 begins the line «Вы прошли до» 1 «уровня!» and is named by it; the window is described by its labels.
    constexpr auto first = static_cast<std::size_t>(RecordEntryControl::Label1);
    const auto line = [](const char* name) { return ControlChange{first, std::nullopt, std::nullopt, name}; };
    // For the wider number, six characters of 9 pixels are 54 against the label's 25, and the word
    // moves by the same 29, from 216 to 245. With "12" the 18 pixels fit, so no rectangle is
    // expected. The description is expected only where a label's part of it changed, so both cases
    // about the typed text have none.
    const Case cases[] = {
        {"the same values", [](RecordEntryWindow&) {}, nullptr, {}},
        {"a word of the line: its text, the line's name, the description",
         [](RecordEntryWindow& w) { w.Label3.caption = "раунда!"; }, nullptr,
         {{line("Вы прошли до 1 раунда!"), {word, "раунда!"}}, "Вы прошли до 1 раунда! Введите своё имя"}},
        {"a wider number: its text, its rectangle, and the word after it moved as far",
         [](RecordEntryWindow& w) { w.Label2.caption = "-32768"; }, nullptr,
         {{line("Вы прошли до -32768 уровня!"), {number, "-32768", Rect{192, 24, 54, 17}},
           {word, std::nullopt, Rect{245, 24, 65, 17}}},
          "Вы прошли до -32768 уровня! Введите своё имя"}},
        {"a number that still fits: no rectangle", [](RecordEntryWindow& w) { w.Label2.caption = "12"; }, nullptr,
         {{line("Вы прошли до 12 уровня!"), {number, "12"}}, "Вы прошли до 12 уровня! Введите своё имя"}},
        {"a label hidden", [](RecordEntryWindow& w) { w.Label1.visible = false; }, nullptr,
         {{{first, std::nullopt, std::nullopt, "1 уровня!", false}}, "1 уровня! Введите своё имя"}},
        {"the label that names the text box: its text, and the box's name",
         [](RecordEntryWindow& w) { w.Label4.caption = "Ваше имя"; }, nullptr,
         {{{ask, "Ваше имя"}, {box, std::nullopt, std::nullopt, "Ваше имя"}}, "Вы прошли до 1 уровня! Ваше имя"}},
        {"the text the player typed: nothing", [](RecordEntryWindow& w) { w.Text1.text = "Аня"; },
         [](WindowModel& m) { m.typed(box, "Аня"); }, {}},
        {"a text the box does not show", [](RecordEntryWindow& w) { w.Text1.text = "Аня"; }, nullptr,
         {{{box, "Аня"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordEntryWindow w;
        WindowModel m(WindowId::RecordEntry, controls(w), 96);
        // The result is dropped on purpose: the call makes the model count the default values as
        // shown, so that update() reports only the case's own change.
        m.changes(nineEach);
        c.change(w);
        // A nullptr in the table makes an empty std::function, which must not be called. Where
        // there is one it has to run before update(): typed() tells the model that the box already
        // shows the text, and so the text is not sent back to the box. The last case leaves it out
        // and gets the text as a change.
        if (c.meanwhile)
            c.meanwhile(m);
        EXPECT_EQ(m.update(controls(w), nineEach), c.expected);
    }
}

TEST(WindowModel, APictureMovesAndShowsAndAScaleMovesEveryControlAndNoMore)
{
    GameWindow w;
    WindowModel m(WindowId::Game, controls(w), 96);
    m.changes(nineEach);
    w.igrok = {1760, 1525, true};
    const auto igrok = static_cast<std::size_t>(GameControl::igrok);
    // The whole list is compared, so besides the player's picture no other control may be
    // reported, and its name, which is unchanged, stays unset.
    EXPECT_EQ(m.update(controls(w), nineEach).controls,
              (std::vector<ControlChange>{{igrok, std::nullopt, Rect{117, 102, 26, 26}, std::nullopt, true}}));

    // No new values are given here; changes() works from those of the last update(). The picture
    // therefore lands at 1760 / 10 = 176 and 1525 / 10 = 152.5, rounded to 153, and not at its
    // starting place.
    m.rescale(144);
    const std::vector<ControlChange> rescaled = m.changes(nineEach).controls;
    ASSERT_EQ(rescaled.size(), m.controls().size());
    for (const ControlChange& c : rescaled) {
        SCOPED_TRACE(name(m, c.id));
        EXPECT_TRUE(c.rect);
        EXPECT_FALSE(c.text || c.accessibleName || c.visible) << "a scale changes no text, name or visibility";
    }
    EXPECT_EQ(rescaled[igrok].rect, (Rect{176, 153, 39, 39})) << "the picture at its value's place";
}

TEST(KeptWithin, AWindowMovesJustEnoughToLieWithinTheAreaOrToItsTopLeftWhereItIsLarger)
{
    // «Победа» with no frame: client area 358 × 158 at (234, 235), as laid out at 96 dots per inch.
    constexpr Rect pobeda{234, 235, 358, 158};
    // The two directions are settled separately. The furthest left edge on a 1024 pixel screen is
    // 1024 - 358 = 666, and a window exactly there stays put. On the 320 by 240 screen the width
    // doesn't fit, so the left edge goes to 0, while the height does, so the top goes to 240 - 158
    // = 82. An area with its own origin counts from there: 1024 - 158 = 866 on the second screen.
    const struct {
        const char* what;
        Rect window, available, kept;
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
        const Rect kept = keptWithin(c.window, c.available);
        EXPECT_EQ(kept, c.kept) << kept.left << ", " << kept.top << " " << kept.width << " × " << kept.height;
    }
}

TEST(Opening, AClientAreaOpensWhereItsWholeWindowWithItsFrameLiesWithinTheArea)
{
    // A frame of 8 pixels and a title bar of 30, with a menu bar of 20 for the main window.
    constexpr Margins frame{8, 38, 8, 8}, withMenu{8, 58, 8, 8};
    // The margins run left, top, right, bottom. Framing moves the corner out, 201 - 8 = 193 and
    // 160 - 58 = 102, and adds both sides to the size, 402 + 16 = 418 and 382 + 66 = 448.
    const Rect game = model(WindowId::Game).client();
    EXPECT_EQ(framed(game, withMenu), (Rect{193, 102, 418, 448}));
    EXPECT_EQ(opening(game, withMenu, {0, 0, 1024, 768}), game) << "well within";
    EXPECT_EQ(opening(game, withMenu, {0, 0, 320, 240}), (Rect{8, 58, 402, 382})) << "larger than a small screen";
    // It is the framed window that is kept within the area, and the client area follows from it.
    // Framed, this one is 374 wide and may start at 650 at most, so the client starts at 658. Its
    // bottom edge is at 600 + 158 + 8 = 766, just inside 768, so the top stays.
    EXPECT_EQ(opening({700, 600, 358, 158}, frame, {0, 0, 1024, 768}), (Rect{658, 600, 358, 158})) << "past the right edge only";
    EXPECT_EQ(opening({0, 0, 358, 158}, frame, {0, 32, 1024, 736}), (Rect{8, 70, 358, 158})) << "below a panel";
}

TEST(Opening, EveryWindowAsLaidOutStandsStillOnAUsualScreen)
{
    constexpr Margins frame{8, 38, 8, 8};
    for (const WindowId id : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView}) {
        SCOPED_TRACE(static_cast<int>(id));
        const Rect client = model(id).client();
        // The main window reaches lowest, to 160 + 382 + 8 = 550 with this frame, which still fits
        // into 600. A layout moved beyond the smaller screen would fail here.
        for (const Rect screen : {Rect{0, 0, 800, 600}, Rect{0, 0, 1024, 768}})
            EXPECT_EQ(opening(client, frame, screen), client);
    }
}

TEST(MenuTree, EachItemHangsFromItsListWithItsShortcutAsAKeyCode)
{
    const auto tree = menuTree();
    // One entry for each row of kMenu. A parent is an index into this same tree, so the entries
    // must keep their places.
    ASSERT_EQ(tree.size(), std::size(kMenu));
    std::vector<std::string> seen;
    for (const MenuEntry& entry : tree) {
        std::string line(entry.item->name);
        // Tests whether there is a parent, not its index: "menu" is entry 0 and still has to be
        // found as the parent of "new".
        line += " in " + (entry.parent ? std::string(tree[*entry.parent].item->name) : std::string("the bar"));
        // A key of 0 means no shortcut, and the line then ends after the parent's name. The codes
        // in the expected list are 112 for F1, 113 for F2 and 81 for Q.
        if (entry.shortcut.key)
            line += (entry.shortcut.control ? " Ctrl+" : " ") + std::to_string(entry.shortcut.key);
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"menu in the bar", "new in menu 113", "pobedit in menu",
                                              "pobed in pobedit", "newt in pobedit", "exit in menu Ctrl+81",
                                              "help in the bar", "help2 in help 112", "prog in help"}));
    EXPECT_EQ(shortcutOf("F10"), (Shortcut{vk::F10, false}));
    EXPECT_EQ(shortcutOf("Ctrl+F2"), (Shortcut{vk::F1 + 1, true}));
    // An empty text gives the default Shortcut, equal to that of an item without one.
    EXPECT_EQ(shortcutOf(""), Shortcut{});
}

}  // namespace
}  // namespace trempal
