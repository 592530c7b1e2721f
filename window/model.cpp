// The windows' model worked out from the layout and menu tables for one screen.
#include "window/model.h"

#include <algorithm>

namespace trempal {

std::optional<std::size_t> nextOnLine(std::span<const ControlRow> rows, std::size_t i)
{
    std::optional<std::size_t> next;
    for (std::size_t j = 0; j < rows.size(); ++j)
        if (rows[j].top == rows[i].top && rows[j].left > rows[i].left && (!next || rows[j].left < rows[*next].left))
            next = j;
    return next;
}

WindowModel::WindowModel(WindowId id, std::span<const ControlValue> values, int dotsPerInch, int fontDotsPerInch)
    : layout_(&windowLayout(id))
{
    const auto rows = layout_->controls;
    for (std::size_t i = 0; i < values.size(); ++i)
        controls_.push_back({&rows[i], static_cast<ControlKind>(values[i].index()), {},
                             rows[i].number ? nextOnLine(rows, i) : std::nullopt, std::nullopt, {}});
    for (std::size_t i = 1; i < controls_.size(); ++i)
        if (controls_[i].kind == ControlKind::TextBox && controls_[i - 1].kind == ControlKind::Label)
            controls_[i].labelledBy = i - 1;
    if (layout_->dialog)
        findLines(rows);
    rescale(dotsPerInch, fontDotsPerInch);
}

void WindowModel::findLines(std::span<const ControlRow> rows)
{
    const auto isLabel = [this](std::optional<std::size_t> i) { return i && controls_[*i].kind == ControlKind::Label; };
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

void WindowModel::rescale(int dotsPerInch, int fontDotsPerInch)
{
    dotsPerInch_ = dotsPerInch;
    fontDotsPerInch_ = fontDotsPerInch;
    for (ControlModel& c : controls_)
        c.rect = {pixels(c.row->left, dotsPerInch), pixels(c.row->top, dotsPerInch), pixels(c.row->width, dotsPerInch),
                  pixels(c.row->height, dotsPerInch)};
}

void WindowModel::fitLines(const std::function<int(FontSpec)>& lineHeight)
{
    for (ControlModel& c : controls_)
        if (c.kind == ControlKind::Label)
            c.rect.height = std::max(c.rect.height, lineHeight(c.row->font));
}

std::string WindowModel::description(std::span<const ControlValue> values) const
{
    return layout_->dialog ? shownLine(values) : std::string();
}

Rect WindowModel::picture(std::size_t i, const Picture& value) const
{
    const Rect& laidOut = controls_[i].rect;
    return {pixels(value.left, dotsPerInch_), pixels(value.top, dotsPerInch_), laidOut.width, laidOut.height};
}

WindowModel::NumberLine WindowModel::number(std::size_t i, std::string_view caption, const MeasureText& measure) const
{
    const ControlModel& c = controls_[i];
    const double em = c.row->font.points * fontDotsPerInch_ / 72;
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
        for (std::size_t j = 0; j < i; ++j)
            if (kMenu[j].name == item.parent)
                tree[i].parent = j;
    }
    return tree;
}

}  // namespace trempal
