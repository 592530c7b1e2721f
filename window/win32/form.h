// A Win32 top-level window made from a window's layout table and kept in step with the window's plain values.
#pragma once

#include "window/layout.h"
#include "window/win32/platform.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace trempal::win32 {

// Twips to pixels at a screen's dots per inch: 15 to a pixel at 96.
inline int px(Twips t, UINT dpi) { return MulDiv(t, static_cast<int>(dpi), 1440); }

HFONT makeFont(FontSpec style, UINT dpi);
// A single-line edit control keeps only the first line of a paste; this one takes every line, as one.
void pasteAsOneLine(HWND edit);
// A picture of the program file at the given size; at 96 dots per inch that is its own size, unscaled.
HBITMAP loadPicture(Asset asset, int width, int height);

// The kind of control a member pointer of a layout row names.
template <class M>
struct ControlType;
template <class C, class W>
struct ControlType<C W::*> {
    using type = C;
};

// A top-level window of the program: its class, its place on the screen, its dots per inch and its messages.
class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }
    void show(bool visible);

    std::function<void()> closed;  // by its close box
    // Messages its owner takes before the window does; true when taken.
    std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)> handle;

protected:
    // clipControls: the window paints its face only where no control stands, for controls that paint all of
    // themselves.
    Window(const WindowLayout& layout, HMENU menu, bool clipControls);
    const WindowLayout& layout() const { return layout_; }
    void destroy();
    virtual void relayout() = 0;  // every control at dpi()
    virtual void command(WORD id, WORD code) = 0;
    virtual HWND firstTabStop() const = 0;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);
    RECT frame(UINT dpi) const;
    void fitClientArea();

    const WindowLayout& layout_;
    bool hasMenu_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
};

template <class W>
class Form final : public Window {
public:
    template <std::size_t N>
    Form(W& values, const WindowLayout& layout, const ControlLayout<W> (&rows)[N], HMENU menu = nullptr)
        : Window(layout, menu, showsPictures(rows)), values_(values)
    {
        for (const auto& row : rows)
            controls_.push_back(make(row, static_cast<int>(controls_.size())));
        for (std::size_t i = 0; i < N; ++i)
            if (rows[i].number)
                controls_[i].follower = nextOnLine(rows, i) < N ? &controls_[nextOnLine(rows, i)] : nullptr;
        // Each goes to the bottom in turn, so the table's first row ends on top and first in the tab order.
        for (const auto& c : controls_)
            SetWindowPos(c.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        relayout();
        sync();
    }
    ~Form() override
    {
        destroy();
        clearResources();
    }

    std::function<void(std::string_view name)> clicked;
    std::function<void(std::string_view name)> doubleClicked;

    HWND control(std::string_view name) const
    {
        for (const auto& c : controls_)
            if (c.row.name == name)
                return c.hwnd;
        return nullptr;
    }

    // Brings every control up to the values the handlers left.
    void sync()
    {
        for (auto& c : controls_)
            std::visit([&](auto member) { update(c, values_.*member); }, c.row.control);
        fitNumbers();
    }

private:
    static constexpr WORD kFirstId = 100;  // clear of IDOK and IDCANCEL, which Enter and Esc raise

    // Pictures are opaque and move at run time, and so the window around them is painted only around them.
    template <std::size_t N>
    static bool showsPictures(const ControlLayout<W> (&rows)[N])
    {
        for (const auto& row : rows)
            if (std::holds_alternative<Picture W::*>(row.control))
                return true;
        return false;
    }

    struct Control {
        ControlLayout<W> row;
        HWND hwnd;
        std::wstring caption;  // as last set, for a label
        Twips left = -1, top = -1;  // as last placed, for a picture
        const Control* follower = nullptr;  // of a number's label: the label after it on its line
    };

    // A number's label grows right to show the whole number, and the label after it on its line moves as far.
    void fitNumbers()
    {
        for (const auto& c : controls_) {
            if (!c.row.number)
                continue;
            HDC dc = GetDC(c.hwnd);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)));
            SIZE text{};
            GetTextExtentPoint32W(dc, c.caption.c_str(), static_cast<int>(c.caption.size()), &text);
            SelectObject(dc, old);
            ReleaseDC(c.hwnd, dc);
            const int laidOut = px(c.row.width, dpi());
            const int grown = std::max(0, static_cast<int>(text.cx) - laidOut);
            SetWindowPos(c.hwnd, nullptr, 0, 0, laidOut + grown, px(c.row.height, dpi()),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (c.follower)
                SetWindowPos(c.follower->hwnd, nullptr, px(c.follower->row.left, dpi()) + grown,
                             px(c.follower->row.top, dpi()), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    Control make(const ControlLayout<W>& row, int index)
    {
        const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
        const wchar_t* kind = L"STATIC";
        DWORD style = child, extended = 0;
        std::visit(
            [&](auto member) {
                using C = typename ControlType<decltype(member)>::type;
                if constexpr (std::is_same_v<C, Label>) {
                    // One line, cut at the right edge: a long caption is never wrapped onto a half-shown second
                    // line. A caption, a typed name above all, has no access keys.
                    style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
                    // A label the face shows through draws where the one above it lies, too.
                    if (!layout().opaqueLabels)
                        style &= ~WS_CLIPSIBLINGS;
                } else if constexpr (std::is_same_v<C, Picture>) {
                    style |= SS_BITMAP | SS_NOTIFY;  // each picture takes the mouse over it, as a shown control does
                } else if constexpr (std::is_same_v<C, TextBox>) {
                    kind = L"EDIT";
                    style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
                    extended = WS_EX_CLIENTEDGE;
                } else {
                    kind = L"BUTTON";
                    style |= WS_TABSTOP | BS_PUSHBUTTON;  // not the default button: Enter in the text box stores nothing
                }
            },
            row.control);
        if (row.shown && !std::holds_alternative<Label W::*>(row.control) &&
            !std::holds_alternative<Picture W::*>(row.control))
            style |= WS_VISIBLE;
        HWND h = CreateWindowExW(extended, kind, wide(row.text).c_str(), style, 0, 0, 0, 0, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + index)),
                                 GetModuleHandleW(nullptr), nullptr);
        if (std::holds_alternative<TextBox W::*>(row.control)) {
            SendMessageW(h, EM_SETLIMITTEXT, 0, 0);  // no limit but the control's own
            pasteAsOneLine(h);
        }
        return {row, h, {}, -1, -1, nullptr};
    }

    void relayout() override
    {
        // The old fonts and pictures go once the controls hold the new ones.
        Resources old{std::move(fonts_), std::move(bitmaps_)};
        for (auto& c : controls_) {
            const ControlLayout<W>& row = c.row;
            int left = px(row.left, dpi()), top = px(row.top, dpi());
            const int width = px(row.width, dpi()), height = px(row.height, dpi());
            if (row.font.points > 0)
                SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(row.font)), TRUE);
            if (auto member = std::get_if<Picture W::*>(&row.control)) {
                bitmaps_.push_back(loadPicture(row.picture, width, height));
                SendMessageW(c.hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmaps_.back()));
                const Picture& p = values_.**member;
                left = px(p.left, dpi());
                top = px(p.top, dpi());
                c.left = p.left;
                c.top = p.top;
            }
            SetWindowPos(c.hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        fitNumbers();
        old.clear();
    }

    void command(WORD id, WORD code) override
    {
        if (id < kFirstId || id >= kFirstId + controls_.size())
            return;
        Control& c = controls_[id - kFirstId];
        std::visit(
            [&](auto member) {
                using C = typename ControlType<decltype(member)>::type;
                if constexpr (std::is_same_v<C, TextBox>) {
                    if (code == EN_CHANGE)
                        (values_.*member).text = text(c.hwnd);
                } else if constexpr (std::is_same_v<C, Button>) {
                    if (code == BN_CLICKED && clicked)
                        clicked(c.row.name);
                } else if constexpr (std::is_same_v<C, Picture>) {
                    if (code == STN_DBLCLK && doubleClicked)
                        doubleClicked(c.row.name);
                }
            },
            c.row.control);
    }

    HWND firstTabStop() const override
    {
        for (const auto& c : controls_)
            if ((GetWindowLongW(c.hwnd, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE))
                return c.hwnd;
        return nullptr;
    }

    static std::string text(HWND h)
    {
        std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
        s.resize(static_cast<std::size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
        return utf8(s);
    }

    void repaintUnder(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(HWND_DESKTOP, hwnd(), reinterpret_cast<POINT*>(&r), 2);
        RedrawWindow(hwnd(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    static void setShown(HWND h, bool visible)
    {
        if (((GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0) != visible)
            ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
    }

    void update(Control& c, const Label& label)
    {
        std::wstring caption = wide(label.caption);
        if (caption != c.caption) {
            SetWindowTextW(c.hwnd, caption.c_str());
            c.caption = std::move(caption);
            if (!layout().opaqueLabels)
                repaintUnder(c.hwnd);  // a label without a background does not wipe its old caption
        }
        setShown(c.hwnd, label.visible);
    }

    void update(Control& c, const Picture& picture)
    {
        if (picture.left != c.left || picture.top != c.top) {
            SetWindowPos(c.hwnd, nullptr, px(picture.left, dpi()), px(picture.top, dpi()), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            c.left = picture.left;
            c.top = picture.top;
        }
        setShown(c.hwnd, picture.visible);
    }

    void update(Control& c, const TextBox& box)
    {
        if (text(c.hwnd) != box.text)
            SetWindowTextW(c.hwnd, wide(box.text).c_str());
    }

    void update(Control&, const Button&) {}

    HFONT font(FontSpec style)
    {
        for (const auto& [s, f] : fonts_)
            if (s.points == style.points && s.italic == style.italic)
                return f;
        fonts_.emplace_back(style, makeFont(style, dpi()));
        return fonts_.back().second;
    }

    struct Resources {
        std::vector<std::pair<FontSpec, HFONT>> fonts;
        std::vector<HBITMAP> bitmaps;
        void clear()
        {
            for (const auto& [s, f] : fonts)
                DeleteObject(f);
            for (HBITMAP b : bitmaps)
                DeleteObject(b);
            fonts.clear();
            bitmaps.clear();
        }
    };

    void clearResources() { Resources{std::move(fonts_), std::move(bitmaps_)}.clear(); }

    W& values_;
    std::vector<Control> controls_;
    std::vector<std::pair<FontSpec, HFONT>> fonts_;  // at dpi()
    std::vector<HBITMAP> bitmaps_;                    // at dpi()
};

}  // namespace trempal::win32
