// The game's windows as a front end makes them, worked out once for a screen: each control's rectangle in the
// screen's pixels, which control a number's label pushes along when its text is wider, what each control shows and
// how it changes with the window's values, where each window opens, and the menu tree with its shortcuts as key
// codes. No toolkit: a front end asks, applies the answer, and measures text for it.
#pragma once

#include "window/layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trempal {

// Twips in the pixels of a screen of `dotsPerInch`, to the nearest (15 twips a pixel at 96), halves away from 0.
constexpr int pixels(Twips t, int dotsPerInch)
{
    const long long scaled = static_cast<long long>(t) * dotsPerInch;
    return static_cast<int>(scaled >= 0 ? (scaled + 720) / 1440 : -((-scaled + 720) / 1440));
}

// A rectangle in a screen's pixels: a control in its window's client area, a window or a screen's free part.
struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// How far the window system's frame, with a menu bar where there is one, reaches out from a client area.
struct Margins {
    int left, top, right, bottom;
};

// A window laid out at `window` moved to lie within `available`, the part of a screen that windows may take: just
// as far as it must, each way on its own, and to the area's left or top edge along a side where it is larger than
// the area. At the usual screen sizes every window is well within, and nothing moves.
constexpr Rect keptWithin(Rect window, Rect available)
{
    const auto along = [](int at, int size, int start, int length) {
        return std::max(start, std::min(at, start + length - size));
    };
    return {along(window.left, window.width, available.left, available.width),
            along(window.top, window.height, available.top, available.height), window.width, window.height};
}

// A client area with the frame around it: the whole window.
constexpr Rect framed(Rect client, Margins frame)
{
    return {client.left - frame.left, client.top - frame.top, client.width + frame.left + frame.right,
            client.height + frame.top + frame.bottom};
}

// Where a client area laid out at `client` opens so that its whole window lies within `available`.
constexpr Rect opening(Rect client, Margins frame, Rect available)
{
    const Rect window = framed(client, frame);
    const Rect kept = keptWithin(window, available);
    return {client.left + kept.left - window.left, client.top + kept.top - window.top, client.width, client.height};
}

// A point in a screen's pixels.
struct Point {
    int x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

// A window's client area where its layout puts it at `dotsPerInch`, measured from `corner`: the top-left corner of
// the monitor that shows the main window, so that a record window opens beside the game on whichever monitor that
// is. The main window itself, made before any monitor shows it, is measured from the screen's origin.
constexpr Rect laidOutClient(const WindowLayout& layout, int dotsPerInch, Point corner = {0, 0})
{
    return {corner.x + pixels(layout.screenLeft, dotsPerInch), corner.y + pixels(layout.screenTop, dotsPerInch),
            pixels(layout.width, dotsPerInch), pixels(layout.height, dotsPerInch)};
}

// The kinds of control, in the order of ControlValue's alternatives.
enum class ControlKind { Label, Picture, TextBox, Button };

// How wide a text shows in a font, in the model's pixels, measured by the front end with the font it paints with.
using MeasureText = std::function<int(std::string_view utf8, FontSpec font)>;

struct ControlModel {
    const ControlRow* row;
    ControlKind kind;
    Rect rect;                            // as laid out; a picture's value moves it (WindowModel::picture)
    std::optional<std::size_t> follower;  // of a number's label: the control after it on its line
    // Of a text box: the label just before it in the stacking order, which names it to a screen reader, as
    // Windows names an edit control by the static before it.
    std::optional<std::size_t> labelledBy;
    // Of a dialog's label that begins a line of labels: the labels of that line, itself first, whose shown line
    // names it to a screen reader (WindowModel::lineName).
    std::vector<std::size_t> line;
};

// What one control must change to show the window's values: each part only where it differs from what the
// control shows, so a front end applies what it is handed and compares nothing.
struct ControlChange {
    std::size_t id;
    std::optional<std::string> text = {};            // a label's caption, a text box's text
    std::optional<Rect> rect = {};                   // where it stands and how large, in the client area
    std::optional<std::string> accessibleName = {};  // what a screen reader calls it
    std::optional<bool> visible = {};
    friend bool operator==(const ControlChange&, const ControlChange&) = default;
};
struct Changes {
    std::vector<ControlChange> controls;
    std::optional<std::string> description = {};  // of the window as a whole, to a screen reader
    friend bool operator==(const Changes&, const Changes&) = default;
};

// One window of the game at one scale; its controls by id, which is their stacking order, the first on top, and
// their tab order. It keeps what each control shows, as the front end made it and applied every change since.
class WindowModel {
public:
    // `dotsPerInch` scales places and sizes, and is the scale that the front end's fonts, given in points, come
    // out at: one scale for both, so that every caption keeps to its label whatever a desktop forces its fonts'
    // dots per inch to be. The controls are made empty, with nothing yet placed, named or shown: the first changes
    // bring them to `values`.
    WindowModel(WindowId id, std::span<const ControlValue> values, int dotsPerInch);

    // Takes `values` as what the window is to show, and returns what each control must change to show it.
    Changes update(std::span<const ControlValue> values, const MeasureText& measure);
    // What each control must change to show the values last taken; after a rescale or fitLines, every rectangle.
    Changes changes(const MeasureText& measure);
    // The player changed what text box `i` shows: it needs no change to show that.
    void typed(std::size_t i, std::string text);

    // The same window at another scale, as when it moves to a screen of other dots per inch.
    void rescale(int dotsPerInch);

    const WindowLayout& layout() const { return *layout_; }
    int dotsPerInch() const { return dotsPerInch_; }
    // Where its client area is laid out, measured from `corner` (laidOutClient).
    Rect client(Point corner = {0, 0}) const { return laidOutClient(*layout_, dotsPerInch_, corner); }
    const std::vector<ControlModel>& controls() const { return controls_; }

    // Labels made as tall as a line of their font where that is taller than laid out, for a front end whose
    // fonts' lines round up past it.
    void fitLines(const std::function<int(FontSpec)>& lineHeight);

    // What a screen reader reads of the window as a whole beside its title: a dialog's shown line, so the reader
    // says the level and the name that its one-word labels hold; nothing for the main window. The changes hand it
    // on where it changes.
    std::string description(std::span<const ControlValue> values) const;

    // The name of label `i` that begins a line, as `values` show it: the whole line, as the eye reads it. A reader
    // reading a dialog skips labels of a word or two, a level or a name alone; a line it reads whole.
    std::string lineName(std::size_t i, std::span<const ControlValue> values) const;

    // Where picture `i` stands with `value`.
    Rect picture(std::size_t i, const Picture& value) const;

    // A number's label showing `caption`: grown right to show all of it, and the control that follows it on its
    // line moved right as far. The caption is measured only where its characters could be wider than the label:
    // each of a number's characters is narrower than its font's em, so one that as many ems fit is not.
    struct NumberLine {
        Rect number;
        std::optional<std::pair<std::size_t, Rect>> follower;  // its id and its place
    };
    NumberLine number(std::size_t i, std::string_view caption, const MeasureText& measure) const;

private:
    // A control's value as last taken, of its kind: ControlValue's alternatives, held.
    using Value = std::variant<Label, Picture, TextBox, Button>;
    // What a control shows; nothing where the front end has not set it yet.
    struct Shown {
        std::optional<std::string> text;
        std::optional<Rect> rect;
        std::optional<std::string> accessibleName;
        std::optional<bool> visible;
    };
    void findLines(std::span<const ControlRow> rows);
    void take(std::span<const ControlValue> values);
    std::vector<ControlValue> taken() const;
    const std::string* textOf(std::size_t i) const;  // a label's caption, a text box's text; none of the others
    std::optional<bool> visibleOf(std::size_t i) const;  // a label's or a picture's
    std::optional<std::string> nameOf(std::size_t i, std::span<const ControlValue> taken) const;

    const WindowLayout* layout_;
    int dotsPerInch_;
    std::vector<ControlModel> controls_;
    std::vector<Value> values_;
    std::vector<Shown> shown_;
    std::string description_;  // as the window was last described
};

// The row that follows row `i` on its line, the nearest one right of it at the same top.
std::optional<std::size_t> nextOnLine(std::span<const ControlRow> rows, std::size_t i);

// A menu item's shortcut: a virtual-key code, with Ctrl or not; no key for an item without one.
struct Shortcut {
    int key = 0;
    bool control = false;
    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// "F2", "Ctrl+Q": the menu table's words for a shortcut as the key that raises it.
constexpr Shortcut shortcutOf(std::string_view words)
{
    Shortcut s;
    if (words.starts_with("Ctrl+")) {
        s.control = true;
        words.remove_prefix(5);
    }
    if (words.size() > 1 && words[0] == 'F') {
        int n = 0;
        for (char digit : words.substr(1))
            n = n * 10 + (digit - '0');
        s.key = vk::F1 + n - 1;
    } else if (words.size() == 1) {
        s.key = words[0];
    }
    return s;
}

// One item of the menu tree: its row of the menu table, which is also its id, the row of the list that holds it,
// and its shortcut.
struct MenuEntry {
    const MenuItem* item;
    std::optional<std::size_t> parent;  // none on the menu bar
    Shortcut shortcut;
};

std::array<MenuEntry, std::size(kMenu)> menuTree();

}  // namespace trempal
