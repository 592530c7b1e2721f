// The controls of a game's window on Win32, placed where the window's model puts them at the window's dots per
// inch, with the fonts and pictures they show.
#include "window/win32/form.h"

#include "core/text.h"
#include "window/win32/child_controls.h"
#include "window/win32/drawing.h"

#include <algorithm>

namespace trempal::win32 {
namespace {

constexpr WORD kFirstId = 100;  // clear of IDOK and IDCANCEL, which Enter and Esc raise

// Pictures are opaque and move at run time, and so a window with pictures is painted only around its controls.
bool showsPictures(std::span<const ControlValue> values)
{
    return std::any_of(values.begin(), values.end(),
                       [](const ControlValue& v) { return std::holds_alternative<const Picture*>(v); });
}

}  // namespace

Form::Form(WindowId id, std::span<const ControlValue> values, Accessible& accessible, HMENU menu)
    : Window(windowLayout(id), menu, showsPictures(values)), id_(id),
      model_(id, values, static_cast<int>(dpi()), static_cast<int>(dpi())), accessible_(accessible),
      controls_(values.size())
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto* value) { make(i, *value); }, values[i]);
    const WindowLayout& window = model_.layout();
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (!window.controls[i].accessibleName.empty())
            accessible_.name(controls_[i].hwnd, accessibleName(window.controls[i], {}));
    if (window.dialog)
        accessible_.dialog(hwnd());
    // Each goes to the bottom in turn, so the first in the stacking order ends on top and first in the tab order.
    for (const Control& c : controls_)
        SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    relayout();
    update(values);
    closed = [this] {
        if (deliver)
            deliver(event::Closed{id_});
    };
}

Form::~Form()
{
    for (const Control& c : controls_)
        accessible_.forget(c.hwnd);
    accessible_.forget(hwnd());
    destroy();
    clearResources();
}

void Form::make(std::size_t i, const Label& label)
{
    controls_[i].hwnd = makeControl(label, kFirstId + static_cast<int>(i), hwnd(), model_.layout().opaqueLabels);
}

void Form::make(std::size_t i, const Picture& picture)
{
    Control& c = controls_[i];
    c.hwnd = makeControl(picture, kFirstId + static_cast<int>(i), hwnd(), model_.layout().opaqueLabels);
    c.placed = picture;
    c.notified = [this, i](WORD code) {
        if (code == STN_DBLCLK)
            deliver(event::DoubleClick{static_cast<GameControl>(i)});
    };
}

void Form::make(std::size_t i, const TextBox& box)
{
    Control& c = controls_[i];
    c.hwnd = makeControl(box, kFirstId + static_cast<int>(i), hwnd(), model_.layout().opaqueLabels);
    c.notified = [this, i](WORD code) {
        if (code == EN_CHANGE)
            deliver(event::Typed{text(controls_[i].hwnd)});
    };
}

void Form::make(std::size_t i, const Button& button)
{
    controls_[i].hwnd = makeControl(button, kFirstId + static_cast<int>(i), hwnd(), model_.layout().opaqueLabels);
    controls_[i].notified = [this](WORD code) {
        if (code == BN_CLICKED)
            deliver(event::Click{id_});
    };
}

void Form::update(std::span<const ControlValue> values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto* value) { set(i, *value); }, values[i]);
    if (std::string description = model_.description(values); description != description_) {
        accessible_.description(hwnd(), description);
        description_ = std::move(description);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (model_.controls()[i].line.empty())
            continue;
        if (std::string name = model_.lineName(i, values); name != controls_[i].lineName) {
            accessible_.name(controls_[i].hwnd, name);
            controls_[i].lineName = std::move(name);
        }
    }
}

void Form::place(HWND h, const Rect& r)
{
    SetWindowPos(h, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::fitNumber(std::size_t i)
{
    HWND h = controls_[i].hwnd;
    const auto measure = [h](std::string_view caption, FontSpec) {
        const std::wstring shown = wide(caption);
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        return static_cast<int>(text.cx);
    };
    const WindowModel::NumberLine line = model_.number(i, controls_[i].caption, measure);
    place(h, line.number);
    if (line.follower)
        place(controls_[line.follower->first].hwnd, line.follower->second);
}

void Form::relayout()
{
    // The old fonts and pictures go once the controls hold the new ones.
    std::vector<std::pair<FontSpec, HFONT>> oldFonts = std::move(fonts_);
    std::vector<HBITMAP> oldBitmaps = std::move(bitmaps_);
    fonts_.clear();
    bitmaps_.clear();
    model_.rescale(static_cast<int>(dpi()), static_cast<int>(dpi()));
    // The record windows' words are laid out 255 twips high in a 12-point font, which fits at 96 dots per inch
    // only because each of its ascent and descent rounds down there; at 144 and more its line is a pixel or two
    // taller, and the label grows down to show the whole line.
    model_.fitLines([this](FontSpec style) { return lineHeight(font(style)); });
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlModel& m = model_.controls()[i];
        Control& c = controls_[i];
        if (m.row->font.points > 0)
            SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(m.row->font)), TRUE);
        if (!c.placed) {
            place(c.hwnd, m.rect);
            continue;
        }
        const Rect r = model_.picture(i, *c.placed);
        bitmaps_.push_back(loadPicture(m.row->picture, r.width, r.height));
        SendMessageW(c.hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmaps_.back()));
        place(c.hwnd, r);
    }
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (model_.controls()[i].row->number)
            fitNumber(i);
    for (const auto& [style, f] : oldFonts)
        DeleteObject(f);
    for (HBITMAP b : oldBitmaps)
        DeleteObject(b);
}

void Form::command(WORD id, WORD code)
{
    if (id < kFirstId || id >= kFirstId + controls_.size() || !deliver)
        return;
    if (const Control& c = controls_[id - kFirstId]; c.notified)
        c.notified(code);
}

HWND Form::firstTabStop() const
{
    for (const Control& c : controls_)
        if ((GetWindowLongW(c.hwnd, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE))
            return c.hwnd;
    return nullptr;
}

void Form::set(std::size_t i, const Label& label)
{
    Control& c = controls_[i];
    if (label.caption != c.caption) {
        SetWindowTextW(c.hwnd, wide(label.caption).c_str());
        c.caption = label.caption;
        accessible_.value(c.hwnd, label.caption);
        const ControlRow& row = *model_.controls()[i].row;
        if (row.number)
            fitNumber(i);
        if (!row.accessibleName.empty())
            accessible_.name(c.hwnd, accessibleName(row, label.caption));
        // The system finds the label that names a text box by the stacking order; the name is said outright too,
        // so it holds wherever a screen reader looks.
        if (i + 1 < controls_.size() && model_.controls()[i + 1].labelledBy == i)
            accessible_.name(controls_[i + 1].hwnd, accessibleName(row, label.caption));
        if (!model_.layout().opaqueLabels)
            repaintUnder(c.hwnd);  // a label without a background does not wipe its old caption
    }
    setShown(c.hwnd, label.visible);
}

void Form::repaintUnder(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(hwnd(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form::set(std::size_t i, const Picture& picture)
{
    Control& c = controls_[i];
    if (picture.left != c.placed->left || picture.top != c.placed->top) {
        const Rect r = model_.picture(i, picture);
        SetWindowPos(c.hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    c.placed = picture;
    setShown(c.hwnd, picture.visible);
}

void Form::set(std::size_t i, const TextBox& box)
{
    // Only a change: setting the same text again would move the caret and raise EN_CHANGE for nothing.
    if (text(controls_[i].hwnd) != box.text)
        SetWindowTextW(controls_[i].hwnd, wide(box.text).c_str());
}

HFONT Form::font(FontSpec style)
{
    for (const auto& [s, f] : fonts_)
        if (s.points == style.points && s.italic == style.italic)
            return f;
    fonts_.emplace_back(style, makeFont(style, dpi()));
    return fonts_.back().second;
}

void Form::clearResources()
{
    for (const auto& [s, f] : fonts_)
        DeleteObject(f);
    for (HBITMAP b : bitmaps_)
        DeleteObject(b);
    fonts_.clear();
    bitmaps_.clear();
}

}  // namespace trempal::win32
