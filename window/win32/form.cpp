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

Form::Form(WindowId id, std::span<const ControlValue> values, Accessible& accessible, Point corner, HMENU menu)
    : Window(windowLayout(id), menu, showsPictures(values), corner), id_(id),
      model_(id, values, static_cast<int>(dpi())), accessible_(accessible),
      controls_(values.size())
{
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto* value) { make(i, *value); }, values[i]);
    if (model_.layout().dialog)
        accessible_.dialog(hwnd());
    // Each goes to the bottom in turn, so the first in the stacking order ends on top and first in the tab order.
    for (const Control& c : controls_)
        SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    relayout();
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
        if (code != EN_CHANGE)
            return;
        std::string typed = text(controls_[i].hwnd);
        model_.typed(i, typed);
        deliver(event::Typed{std::move(typed)});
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
    apply(model_.update(values, measurer_));
}

int Form::measure(std::string_view caption, FontSpec style)
{
    const std::wstring shown = wide(caption);
    HDC dc = GetDC(hwnd());
    HGDIOBJ old = SelectObject(dc, font(style));
    SIZE text{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
    return static_cast<int>(text.cx);
}

void Form::apply(const Changes& changes)
{
    if (changes.description)
        accessible_.description(hwnd(), *changes.description);
    for (const ControlChange& change : changes.controls) {
        HWND h = controls_[change.id].hwnd;
        const bool label = model_.controls()[change.id].kind == ControlKind::Label;
        if (change.text)
            SetWindowTextW(h, wide(*change.text).c_str());
        if (change.text && label)
            accessible_.value(h, *change.text);
        if (const auto& r = change.rect)
            SetWindowPos(h, nullptr, r->left, r->top, r->width, r->height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (change.accessibleName)
            accessible_.name(h, *change.accessibleName);
        // A label without a background does not wipe its old caption.
        if (change.text && label && !model_.layout().opaqueLabels)
            repaintUnder(h);
        if (change.visible)
            ShowWindow(h, *change.visible ? SW_SHOWNA : SW_HIDE);
    }
}

void Form::relayout()
{
    // The old fonts and pictures go once the controls hold the new ones.
    std::vector<std::pair<FontSpec, HFONT>> oldFonts = std::move(fonts_);
    std::vector<HBITMAP> oldBitmaps = std::move(bitmaps_);
    fonts_.clear();
    bitmaps_.clear();
    model_.rescale(static_cast<int>(dpi()));
    // The record windows' words are laid out 255 twips high in a 12-point font, which fits at 96 dots per inch
    // only because each of its ascent and descent rounds down there; at 144 and more its line is a pixel or two
    // taller, and the label grows down to show the whole line.
    model_.fitLines([this](FontSpec style) { return lineHeight(font(style)); });
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlModel& m = model_.controls()[i];
        HWND h = controls_[i].hwnd;
        if (m.row->font.points > 0)
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font(m.row->font)), TRUE);
        if (m.kind == ControlKind::Picture) {
            bitmaps_.push_back(loadPicture(m.row->picture, m.rect.width, m.rect.height));
            SendMessageW(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmaps_.back()));
        }
    }
    apply(model_.changes(measurer_));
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

void Form::repaintUnder(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    RedrawWindow(hwnd(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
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
