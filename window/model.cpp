// The windows' model worked out from the layout and menu tables for one screen.
#include "window/model.h"

#include <algorithm>

namespace trempal {

// Turns the layout rows into pixel rectangles and, after that, compares the window's values with
// what the front end already shows, handing back just the differences. Three vectors run in step
// by control id: `controls_` holds the layout, `values_` the values last taken, `shown_` what the
// front end has been told. An update flows through `take` into `values_`, then through `changes`,
// which records in `shown_` whatever it reports, so each result must be applied. `rescale` and
// `fitLines` forget the shown rectangles, so the next `changes` places every control again.
std::optional<std::size_t> nextOnLine(std::span<const ControlRow> rows, std::size_t i)
{
    std::optional<std::size_t> next;
    for (std::size_t j = 0; j < rows.size(); ++j)
        if (rows[j].top == rows[i].top && rows[j].left > rows[i].left && (!next || rows[j].left < rows[*next].left))
            next = j;
    return next;
}

WindowModel::WindowModel(WindowId id, std::span<const ControlValue> values, int dotsPerInch)
    : layout_(&windowLayout(id))
{
    const auto rows = layout_->controls;
    // The kind is the value's variant index cast directly, so `ControlKind` must keep the order of
    // `ControlValue`'s alternatives, and there may be no more values than rows.
    for (std::size_t i = 0; i < values.size(); ++i)
        controls_.push_back({&rows[i], static_cast<ControlKind>(values[i].index()), {},
                             rows[i].number ? nextOnLine(rows, i) : std::nullopt, std::nullopt, {}});
    // In "Победа" this ties Text1 (id 4) to Label4 (id 3).
    for (std::size_t i = 1; i < controls_.size(); ++i)
        if (controls_[i].kind == ControlKind::TextBox && controls_[i - 1].kind == ControlKind::Label)
            controls_[i].labelledBy = i - 1;
    // Must come after the loop that fills `controls_`, since it reads the kinds.
    if (layout_->dialog)
        findLines(rows);
    values_.resize(controls_.size());
    shown_.resize(controls_.size());
    // Each is made without a text, and a label that begins a line without a name; a button's caption, fixed,
    // comes with it.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        // An empty string differs from no value here: a caption that starts out empty then counts
        // as shown already and is not reported.
        if (controls_[i].kind == ControlKind::Label || controls_[i].kind == ControlKind::TextBox)
            shown_[i].text = std::string();
        if (!controls_[i].line.empty())
            shown_[i].accessibleName = std::string();
    }
    take(values);
    rescale(dotsPerInch);
}

// Copies through the pointers, so the caller's controls need not outlive the call.
void WindowModel::take(std::span<const ControlValue> values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto* value) { values_[i] = *value; }, values[i]);
}

// The pointers lead into `values_` itself, so the result is good only until `values_` next
// changes.
std::vector<ControlValue> WindowModel::taken() const
{
    std::vector<ControlValue> values;
    for (const Value& v : values_)
        values.push_back(std::visit([](const auto& value) { return ControlValue(&value); }, v));
    return values;
}

const std::string* WindowModel::textOf(std::size_t i) const
{
    if (const auto* label = std::get_if<Label>(&values_[i]))
        return &label->caption;
    if (const auto* box = std::get_if<TextBox>(&values_[i]))
        return &box->text;
    return nullptr;
}

std::optional<bool> WindowModel::visibleOf(std::size_t i) const
{
    if (const auto* label = std::get_if<Label>(&values_[i]))
        return label->visible;
    if (const auto* picture = std::get_if<Picture>(&values_[i]))
        return picture->visible;
    return std::nullopt;
}

Changes WindowModel::update(std::span<const ControlValue> values, const MeasureText& measure)
{
    take(values);
    return changes(measure);
}

// Without this record the next update would find the typed text different from `shown_` and send
// it back to the box.
void WindowModel::typed(std::size_t i, std::string text) { shown_[i].text = std::move(text); }

std::optional<std::string> WindowModel::nameOf(std::size_t i, std::span<const ControlValue> taken) const
{
    // The first source that applies wins: a whole line, then the label before a text box, then the
    // row's own name. Nothing means that the caption alone serves. With the caption "3", rmin is
    // called "Рядом мины: 3".
    const ControlModel& c = controls_[i];
    if (!c.line.empty())
        return lineName(i, taken);
    if (c.labelledBy)
        return accessibleName(*controls_[*c.labelledBy].row, *textOf(*c.labelledBy));
    if (c.row->accessibleName.empty())
        return std::nullopt;
    const std::string* text = textOf(i);
    return accessibleName(*c.row, text ? *text : std::string_view());
}

Changes WindowModel::changes(const MeasureText& measure)
{
    const std::size_t n = controls_.size();
    // Where each control is to stand, worked out only where that may have changed: a number is measured again
    // only for a new caption or a new scale.
    std::vector<std::optional<Rect>> rects(n);
    // This pass must finish before the one below, which overwrites the shown text that tells
    // whether a number's caption is new.
    for (std::size_t i = 0; i < n; ++i) {
        const ControlModel& c = controls_[i];
        if (const auto* place = std::get_if<Picture>(&values_[i])) {
            rects[i] = picture(i, *place);
        } else if (c.row->number && (shown_[i].text != *textOf(i) || !shown_[i].rect)) {
            const NumberLine line = number(i, *textOf(i), measure);
            rects[i] = line.number;
            // The test of `rects[i]` keeps a place already set by a number that pushes this
            // control; its laid-out place would undo the push.
            if (line.follower)
                rects[line.follower->first] = line.follower->second;
        } else if (!shown_[i].rect && !rects[i]) {
            rects[i] = c.rect;
        }
    }
    // Filled for dialogs alone, which suffices because lines, whose names index into it, are found
    // only in dialogs.
    Changes out;
    // A dialog's line names and its description are read from all its labels: they are worked out afresh.
    const std::vector<ControlValue> values = layout_->dialog ? taken() : std::vector<ControlValue>();
    if (layout_->dialog)
        if (std::string described = description(values); described != description_)
            out.description = description_ = std::move(described);
    std::vector<bool> newText(n);
    for (std::size_t i = 0; i < n; ++i) {
        Shown& s = shown_[i];
        ControlChange change{i};
        if (const std::string* text = textOf(i); text && s.text != *text) {
            change.text = s.text = *text;
            newText[i] = true;
        }
        if (rects[i] && s.rect != rects[i])
            change.rect = s.rect = rects[i];
        // `labelledBy` is always the id just before, so its `newText` flag is already settled when
        // the text box is reached.
        const auto& by = controls_[i].labelledBy;
        if (!s.accessibleName || newText[i] || (by && newText[*by]) || !controls_[i].line.empty())
            if (std::optional<std::string> name = nameOf(i, values); name && s.accessibleName != name)
                change.accessibleName = s.accessibleName = std::move(name);
        if (const std::optional<bool> visible = visibleOf(i); visible && s.visible != visible)
            change.visible = s.visible = visible;
        if (change.text || change.rect || change.accessibleName || change.visible)
            out.controls.push_back(std::move(change));
    }
    return out;
}

void WindowModel::findLines(std::span<const ControlRow> rows)
{
    const auto isLabel = [this](std::optional<std::size_t> i) { return i && controls_[*i].kind == ControlKind::Label; };
    // Marks labels that have a label before them on their line. All marks are needed before the
    // second pass, as ids need not run from left to right.
    std::vector<bool> follows(controls_.size());
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (const auto next = nextOnLine(rows, i); isLabel(i) && isLabel(next))
            follows[*next] = true;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!isLabel(i) || follows[i])
            continue;
        std::vector<std::size_t> line{i};
        for (auto next = nextOnLine(rows, i); isLabel(next); next = nextOnLine(rows, *next))
            line.push_back(*next);
        // In "Победа", Label1, Label2 and Label3 share top 360 and give Label1 the line {0, 1, 2};
        // Label4 stands alone and gets none.
        if (line.size() > 1)
            controls_[i].line = std::move(line);
    }
}

std::string WindowModel::lineName(std::size_t i, std::span<const ControlValue> values) const
{
    std::vector<ControlValue> shown;
    for (std::size_t j : controls_[i].line)
        shown.push_back(values[j]);
    return shownLine(shown);
}

// Works from the rows' twips, never from earlier pixels, so rounding does not build up over
// several scales. It also drops the heights `fitLines` gave, which must be called again
// afterwards.
void WindowModel::rescale(int dotsPerInch)
{
    dotsPerInch_ = dotsPerInch;
    for (ControlModel& c : controls_)
        c.rect = {pixels(c.row->left, dotsPerInch), pixels(c.row->top, dotsPerInch), pixels(c.row->width, dotsPerInch),
                  pixels(c.row->height, dotsPerInch)};
    for (Shown& s : shown_)
        s.rect.reset();
}

void WindowModel::fitLines(const std::function<int(FontSpec)>& lineHeight)
{
    for (ControlModel& c : controls_)
        if (c.kind == ControlKind::Label)
            c.rect.height = std::max(c.rect.height, lineHeight(c.row->font));
    for (Shown& s : shown_)
        s.rect.reset();
}

std::string WindowModel::description(std::span<const ControlValue> values) const
{
    return layout_->dialog ? shownLine(values) : std::string();
}

// The value gives the place alone; the size stays as laid out.
Rect WindowModel::picture(std::size_t i, const Picture& value) const
{
    const Rect& laidOut = controls_[i].rect;
    return {pixels(value.left, dotsPerInch_), pixels(value.top, dotsPerInch_), laidOut.width, laidOut.height};
}

WindowModel::NumberLine WindowModel::number(std::size_t i, std::string_view caption, const MeasureText& measure) const
{
    const ControlModel& c = controls_[i];
    // In "Победа" at 96 dots per inch, Label2 is 25 pixels wide and its 12-point em is 16. One
    // digit fits unmeasured; two could take 32, so they are measured. If they come to 29, the
    // label grows by 4 and Label3 moves from 216 to 220. The size counts bytes, never fewer than
    // the characters, so longer encodings only cause extra measuring.
    const double em = c.row->font.points * dotsPerInch_ / 72;
    const bool mayOverflow = static_cast<double>(caption.size()) * em > c.rect.width;
    const int grown = mayOverflow ? std::max(0, measure(caption, c.row->font) - c.rect.width) : 0;
    NumberLine line{{c.rect.left, c.rect.top, c.rect.width + grown, c.rect.height}, std::nullopt};
    if (c.follower) {
        const Rect& after = controls_[*c.follower].rect;
        line.follower = {*c.follower, {after.left + grown, after.top, after.width, after.height}};
    }
    return line;
}

std::array<MenuEntry, std::size(kMenu)> menuTree()
{
    std::array<MenuEntry, std::size(kMenu)> tree{};
    for (std::size_t i = 0; i < std::size(kMenu); ++i) {
        const MenuItem& item = kMenu[i];
        tree[i] = {&item, std::nullopt, shortcutOf(item.shortcut)};
        // Looks only at earlier rows, so a list must stand before its items in `kMenu`. Menu bar
        // items have an empty parent, which matches no name, and so keep none.
        for (std::size_t j = 0; j < i; ++j)
            if (kMenu[j].name == item.parent)
                tree[i].parent = j;
    }
    return tree;
}

}  // namespace trempal
