// How a window and its controls look when they are made: the table types that every window's layout fills in.
#pragma once

#include "layer.h"

#include <string_view>
#include <variant>

namespace trempal {

// Every font asks for "MS Sans Serif", bold, Cyrillic; they differ in size and slant.
struct FontSpec {
    double points;
    bool italic;
};
inline constexpr std::string_view kFontFamily = "MS Sans Serif";
inline constexpr FontSpec kFontA{13.5, false};
inline constexpr FontSpec kFontB{18, true};
inline constexpr FontSpec kFontRecords{12, false};

enum class Asset { None, Field, Player, Mine, Exit };

template <class W>
using ControlOf = std::variant<Label W::*, Picture W::*, TextBox W::*, Button W::*>;

// One row of a window's control table. Rows are listed in stacking order, the first on top; for windows
// that take the keyboard focus, this is also the tab order.
template <class W>
struct ControlLayout {
    std::string_view name;
    ControlOf<W> control;
    Twips left, top, width, height;
    std::string_view text;  // caption at creation
    FontSpec font;
    Asset picture;
    bool shown;
    // A label that shows a number: where the number is wider, it grows right to show it all, and the label that
    // follows it on its line moves right as far, so the line still reads as one.
    bool number = false;
};

// The label that follows row `i` on its line, the nearest one right of it at the same top; N when there is none.
template <class W, std::size_t N>
constexpr std::size_t nextOnLine(const ControlLayout<W> (&rows)[N], std::size_t i)
{
    std::size_t next = N;
    for (std::size_t j = 0; j < N; ++j)
        if (std::holds_alternative<Label W::*>(rows[j].control) && rows[j].top == rows[i].top &&
            rows[j].left > rows[i].left && (next == N || rows[j].left < rows[next].left))
            next = j;
    return next;
}

struct WindowLayout {
    std::string_view caption;
    Twips width, height;         // of the client area
    Twips screenLeft, screenTop;  // where the client area's top-left corner stands
    // Labels that fill their box with the window's colour; otherwise the face shows through them, so a caption
    // that an overlapping label's box covers still shows whole.
    bool opaqueLabels;
};

// Puts every control of a fresh window at its place, with its caption and visibility at creation.
template <class W, std::size_t N>
void applyLayout(W& window, const ControlLayout<W> (&rows)[N])
{
    for (const auto& row : rows) {
        std::visit(
            [&](auto member) {
                auto& control = window.*member;
                using C = std::remove_reference_t<decltype(control)>;
                if constexpr (std::is_same_v<C, Label>) {
                    control.caption = row.text;
                    control.visible = row.shown;
                } else if constexpr (std::is_same_v<C, Picture>) {
                    control.left = row.left;
                    control.top = row.top;
                    control.visible = row.shown;
                }
            },
            row.control);
    }
}

}  // namespace trempal
