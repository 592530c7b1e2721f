// Everything a front end can tell the game: the events of its windows, in the game's own terms.
#pragma once

#include "core/windows.h"

#include <string>
#include <variant>

namespace trempal {

enum class Command { NewGame, WinnerView, ResetTable, Exit, About };

namespace event {
// The shift keys held as a key goes down, the key itself among them, as Windows' key-down gives them beside its code.
struct Held {
    bool control = false;
    bool alt = false;
    bool windows = false;  // either Windows key, X's Super
    friend bool operator==(const Held&, const Held&) = default;
};
struct Key {
    int code;  // a Windows virtual-key code
    Held held = {};
};
struct Tick {};  // of Timer1
struct Menu {
    Command command;
};
struct DoubleClick {  // with the left mouse button, on a picture of `game`
    GameControl control;
};
struct Click {  // on the window's push button, Command1
    WindowId window;
};
struct Typed {  // the text box of `tabl` holds a new text
    std::string text;
};
struct Closed {  // by the window's close box
    WindowId window;
};
}  // namespace event

using Event = std::variant<event::Key, event::Tick, event::Menu, event::DoubleClick, event::Click, event::Typed,
                           event::Closed>;

}  // namespace trempal
