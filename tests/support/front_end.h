// Plays the game through whichever front end the test program is built with, as a player would, and reads back what
// its windows show: one interface, made once over Qt (front_end_qt.cpp) and once over Win32 (front_end_win32.cpp).
#pragma once

#include "session/session.h"
#include "support/fake_outside.h"
#include "window/model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trempal {
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << r.width << "x" << r.height << " at (" << r.left << ", " << r.top << ")";
}
}  // namespace trempal

namespace trempal::testing {

enum class MouseButton { Left, Right, Middle };

// What a window shows, row by row from the top; each pixel as 0xRRGGBB.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// A control of one of the game's windows.
struct Control {
    WindowId window;
    std::size_t id;
    template <class Id>
    Control(WindowId w, Id i) : window(w), id(static_cast<std::size_t>(i)) {}
    Control(GameControl i) : Control(WindowId::Game, i) {}
    Control(RecordEntryControl i) : Control(WindowId::RecordEntry, i) {}
    Control(WinnerViewControl i) : Control(WindowId::WinnerView, i) {}
    friend bool operator==(const Control&, const Control&) = default;
};

class FrontEnd {
public:
    // The game as its program wires it, started, its winners' table in a folder of the test's own.
    FrontEnd();
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    Session& session();
    GameState& state() { return session().game().state; }
    GameWindow& values() { return session().game().window; }

    // Every box the game opened, answered with OK; whileOpen runs while each is up.
    std::vector<Box> boxes();
    void whileOpen(std::function<void(const Box&)> run);
    // Each box answered only after `ms` of its own event loop, the game's timer running meanwhile.
    void holdBoxesOpen(int ms);
    // Whether the window's timer runs, as the toolkit has it.
    bool timerRunning();
    // Every event the windows deliver goes first to `filter`, and on to the game only where it returns true.
    void filterEvents(std::function<bool(const Event&)> filter);

    // A file of the winners' table as bytes, "(missing)" when it is not there; and one laid there.
    std::string file(std::string_view name);
    void put(std::string_view name, std::string_view bytes);

    // A key pressed in the main window, with Ctrl held or not, as the keyboard queues it; Ctrl itself
    // goes down first, as on a keyboard.
    void key(int virtualKey, bool ctrl = false);
    // A key pressed in a control that has the focus; Enter of the keypad for `keypad`.
    void key(Control in, int virtualKey, bool keypad = false);
    // A menu item clicked, by its name in the menu table.
    void choose(std::string_view item);
    // F10, then `keys` to the menu it opens.
    void menuByKeys(const std::vector<int>& keys);
    void click(Control button);
    void doubleClick(Control picture, MouseButton button);
    // Typed one character a key press, Cyrillic included.
    void type(Control box, std::string_view utf8);
    // The characters from `from` to `to` (npos: to the end) of a text box selected, then `utf8` pasted over them
    // from the clipboard.
    void paste(Control box, std::size_t from, std::size_t to, std::string_view utf8);
    std::size_t caret(Control box);
    // A window's close box.
    void close(WindowId window);
    // Whether `how` makes the program leave its event loop.
    bool endsTheProgram(const std::function<void()>& how);
    void activate(WindowId window);
    std::optional<WindowId> active();
    std::optional<Control> focus();
    // Runs the event loop for `ms`, or until `done`; whether it came.
    void wait(int ms);
    bool waitFor(const std::function<bool()>& done, int ms);

    // The scale of every place the front end reports: its windows' pixels to the inch.
    int dotsPerInch();
    bool exists(WindowId window);
    bool visible(WindowId window);
    std::string title(WindowId window);
    // Its client area on the screen.
    Rect client(WindowId window);
    // A window's frame offers closing it, and neither a minimize nor a maximize button nor a border to drag.
    bool onlyClosable(WindowId window);
    // The controls of a window top first, as they lie over each other.
    std::vector<std::size_t> stacking(WindowId window);
    // Every menu item in order, each level's after its parent, as "caption|shortcut", a top item as its caption.
    std::vector<std::string> menuItems();

    bool visible(Control c);
    Rect rect(Control c);  // in its window's client area
    std::string text(Control c);
    // How large its text draws in its font, and the height of a line in that font.
    struct Size {
        int width, height;
    };
    Size textSize(Control c);
    int lineHeight(Control c);
    // What a screen reader finds: a control's name and the text its review goes through, a window's description,
    // and whether it reads the window as a dialog.
    std::string accessibleName(Control c);
    std::string accessibleText(Control c);
    std::string description(WindowId window);
    bool readAsDialog(WindowId window);
    // Its pixels as its window shows them; and its caption drawn alone in its font on the window's face.
    Image shown(Control label);
    Image drawnAlone(Control label);

    // The toolkit's own windows, for a test of what one toolkit alone has (front_end_win32.h).
    struct Parts;
    Parts& parts() { return *parts_; }

private:
    std::unique_ptr<Parts> parts_;
};

// Twips in the front end's pixels.
inline int px(FrontEnd& ui, Twips t) { return pixels(t, ui.dotsPerInch()); }

}  // namespace trempal::testing
